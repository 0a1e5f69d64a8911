#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** Classifies how a song's count-in and click stems were exported, which decides whether
    the song gets a count-in section and how marker times are shifted. */
namespace ClickAnalysis
{
    constexpr int noCountInOrClick = -1;
    constexpr int clickSilentDuringCountIn = 10;
    constexpr int clickPlaysDuringCountIn = 11;
    constexpr int countInAsLongAsClick = 12;

    /** The song type from the import's stem files (in the import's order): the last file
        named like a count-in (" INT CLK.wav" or containing "countin") and the last other file
        named like a click (" CLICK.wav" or containing "click"). A file that is the count-in
        is never also the click; a stem that cannot be read counts as missing. */
    int getSongType (const juce::StringArray& stemPaths);

    /** Seconds of audio in a WAV file; nothing when it cannot be read. */
    std::optional<double> getWavLength (const juce::File& wav);

    /** True when the first numSecs seconds of every channel stay below 0.01 of full scale
        (read in blocks; past the end counts as silence). False when the file cannot be read. */
    bool isClickSilent (const juce::File& wav, double numSecs);

    /** The count-in kind the section pass uses: 1 for the recognised layouts, else 2. */
    int countInKindFor (int songType);
}
