#pragma once
#include <array>

/** The process-wide mix flags of the loaded song's stems, indexed by the 1-based stem number. */
struct MixState
{
    static constexpr int maxStems = 50;
    using PerStem = std::array<int, maxStems + 1>;

    PerStem muteVals {};        ///< the user muted the stem
    PerStem soloVals {};        ///< the user soloed the stem
    PerStem quietVals {};       ///< silenced because another stem is soloed
    PerStem leftSliderVals {};  ///< Left level in percent, as the last save or restore captured it
    PerStem rightSliderVals {}; ///< Right level in percent, likewise
    PerStem outputPairs {};     ///< the output pairs the stem is heard on, as OutputPairs bits (1 = Main)
    bool gMasterMuted = false;
    float gSavedMasterVolume = 0.0f;   ///< the movie volume in force when master mute went on
    bool gSoloRestart = false;         ///< a solo change stops and restarts playback (Ctrl+N)

    MixState() { reset(); }

    void reset()
    {
        muteVals.fill (0);
        soloVals.fill (0);
        quietVals.fill (0);
        leftSliderVals.fill (50);
        rightSliderVals.fill (50);
        outputPairs.fill (1);
        gMasterMuted = false;
        gSavedMasterVolume = 0.0f;
        gSoloRestart = false;
    }

    static bool isStem (int i) { return i >= 1 && i <= maxStems; }
};

/** The one instance of the mix state. */
MixState& mixState();
