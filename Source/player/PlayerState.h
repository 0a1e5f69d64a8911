#pragma once
#include <juce_core/juce_core.h>

/** The process-wide state of the player: section navigation, transport, rate and pitch.
    -1 stands for no section. */
struct PlayerState
{
    // Section navigation
    int gCurSectionIndex = -1;
    int gInsertIndex = 0;
    int gSavedInsertIndex = 0;
    int gLoopSectionIndex = -1;
    bool gLoopCurSectionSet = false;
    bool gLoopThisSection = false;
    bool gLoopMode = false;
    int gJumpToSectionIndex = -1;
    bool gDuringTimerPeriod = false;
    bool gHighlightToSection = false;
    int gFromSection = -1, gToSection = -1;
    int gSavedFromSection = -1, gSavedToSection = -1;
    bool gJumpingNow = false;
    double gLastPosInTimer = 0;
    juce::uint32 gLastJumpTime = 0;
    int gLoopSection = -1;
    double gTransitionTime = 0;   ///< the transition-time field's number; nothing plays by it
    double transitionTime = 0;

    // Transport
    bool gSongLoaded = false;
    double gPlayPosition = 0;    ///< the position the poller read last, for the time box

    // Rate and pitch
    int gRateValue = 20;
    int gPitchValue = 0;
    double gAvControlSetRateValue = 1.0;
    double gAvControlSetPitchValue = 0.0;
    bool rateDisplayNeutral = true;

    void reset() { *this = PlayerState(); }
};

PlayerState& playerState();
