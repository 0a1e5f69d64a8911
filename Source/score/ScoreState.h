#pragma once
#include <juce_core/juce_core.h>

/** Process-wide state of the score display, its auto-scroll and its marking tools (message thread only). */
struct ScoreState
{
    int gImagePart = 1;                 ///< selected score part plus 2; 1 selects no part
    bool gImageScoreActive = true;      ///< the image display is the current score mode
    juce::String gShownScoreFile;       ///< file of the last showScore
    int gShownScoreLoc = 0;             ///< position of the last showScore
    int gLastScoreLoc = -1;             ///< position last shown while playing
    juce::String gLastScoreFile;        ///< file last shown while playing
    float gScoreScale = 1.0f;           ///< display width / the image's own width
    bool gScoreShown = false;           ///< the "Show Score"/"Hide Score" toggle
    int gNextScoreItemId = 2;           ///< id of the next entry of the score image chooser

    bool gAutoScroll = false;           ///< auto-scroll is switched on
    bool gScoreEditOn = true;           ///< the edit switch: auto-scroll moves the score only while true
    juce::int64 gLastScoreScrollTime = 0;   ///< wall clock (ms) of the last auto-scroll step

    /** The index into the song's score parts of the selected part, -1 for none. */
    int selectedPartIndex() const noexcept { return gImagePart - 2; }

    void reset() { *this = ScoreState(); }
};

/** The one instance of the score state. */
ScoreState& scoreState();
