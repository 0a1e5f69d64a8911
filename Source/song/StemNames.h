#pragma once
#include <juce_core/juce_core.h>

/** Stem names and stem lines of the song metadata file. */
namespace StemNames
{
    /** Strips that the mixer can hold; larger counts in a file are clamped to this. */
    constexpr int maxStems = 50;

    /** The number of default stems. */
    constexpr int numDefaultStems = 14;

    /** Default name of strip number (1-based): "INT CLK" ... "VOX CUE", "-------" from 15 on. */
    juce::String defaultName (int stripNumber);

    /** The fourteen stem lines the save writes for a file without a 'numStems' line. */
    const juce::StringArray& defaultStemLines();

    /** The stem line of the file layout, with its line feed:
        'tN': ['NAME,m0,s0,q0,l50,r50'],  (double quotes instead of apostrophes in the object form). */
    juce::String stemLine (int stemNumber, const juce::String& name, bool jsonForm);

    /** The longest stem line, line feed included, that the writers may emit. */
    constexpr int maxStemLineLength = 100;

    /** The stem set-up a file gives. */
    struct StemSetup
    {
        int fileCount = 0;          ///< the 'numStems' value (0 when absent or not positive)
        int numStems = 14;          ///< what gNumStems becomes
        juce::StringArray names;    ///< the names for the strips, in strip order
    };

    /** The 'numStems' value: cleaned, read as an integer, 0 when absent or not positive,
        at most maxStems. */
    int readStemCount (const juce::String& text);

    /** The names of the 't1', 't2', ... lines, in order, up to the first missing or unusable line. */
    juce::StringArray collectStemNames (const juce::String& text);

    /** The count, gNumStems value and strip names of a file's text. */
    StemSetup readStemSetup (const juce::String& text);
}
