#pragma once

/** Process-wide state of the user's session with the song service. */
struct UserState
{
    bool gHaveNetworkConnection = false;
    int gUserLevel = -1;   ///< -1 not logged in, 0 ... 4 subscriber levels, 99 administrator
    bool gShowingAlert = false;   ///< an alert is open: the player's timers wait

    void reset() { *this = UserState(); }
};

UserState& userState();
