#pragma once
#include <juce_core/juce_core.h>

/** Process-wide state of the user's session with the song service. */
struct UserState
{
    bool gHaveNetworkConnection = false;   ///< the ping file answered at start-up; never re-checked
    int gUserLevel = -1;   ///< -1 not logged in, 0 ... 4 subscriber levels, 99 administrator
    bool gShowingAlert = false;   ///< an alert is open: the player's timers wait

    juce::String gAuthUrl;                      ///< login endpoint: the default, then the control document's
    juce::String gProgramVersion { "v4.0.0" };  ///< key of this build's member in the control document
    juce::String gUserName;                     ///< display name from the last login response

    bool gCap1 = false, gCap2 = false, gCap3 = false;   ///< capability flags of the last login response
    bool gScoreGroup1 = false, gScoreGroup2 = false;   ///< score group flags of the last login response

    int gOfflinePlayLevel = -1;   ///< level a stored entitlement grants while the service is out of reach; playing only
    juce::Time gOfflineUntil;     ///< when that entitlement expires

    void reset() { *this = UserState(); }
};

UserState& userState();
