/*
 * Builds and reads the stem lines of the song metadata text. It gives default strip names, formats
 * the 'tN' line and parses the 'numStems' count and per-stem names. readStemSetup ties the readers
 * together: a positive count takes the names from the text, and any other case uses the fourteen
 * default strip names.
 */
#include "StemNames.h"
#include "SongFileText.h"

namespace StemNames
{
    juce::String defaultName (int stripNumber)
    {
        static const char* const names[numDefaultStems] = {
            "INT CLK", "VOX", "BVs", "AC GTR", "ELEC 1", "ELEC 2", "KEYS 1",
            "KEYS 2", "BASS", "DRUMS", "EXTRAS", "CLICK", "NAT CLK", "VOX CUE"
        };
        // Strip numbers are 1-based, so strip 1 maps to names[0]; 0, negatives and 15 upward give
        // the placeholder.
        if (stripNumber >= 1 && stripNumber <= numDefaultStems)
            return names[stripNumber - 1];
        return "-------";
    }

    const juce::StringArray& defaultStemLines()
    {
        // Built once, on the first call, by an immediately invoked lambda; trimEnd drops the line
        // feed stemLine appends, giving e.g. 't1': ['Intro clk,m0,s0,q0,l50,r50'].
        static const juce::StringArray lines = [] {
            static const char* const names[numDefaultStems] = {
                "Intro clk", "Lead vox", "Bvs", "Acoustic", "Ele Gtr1", "Ele Gtr2", "Keys1",
                "Keys2", "Bass", "Drums", "Extras", "Click1", "Click2", "Vox cue"
            };
            juce::StringArray result;
            for (int i = 0; i < numDefaultStems; ++i)
                result.add (stemLine (i + 1, names[i], false).trimEnd());
            return result;
        }();
        return lines;
    }

    juce::String stemLine (int stemNumber, const juce::String& name, bool jsonForm)
    {
        // Apostrophes for the file layout, double quotes for the object form: (3, "BVs", true)
        // gives "t3": ["BVs,m0,s0,q0,l50,r50"], and a line feed.
        const juce::String q = jsonForm ? "\"" : "'";
        return q + "t" + juce::String (stemNumber) + q + ": [" + q + name + ",m0,s0,q0,l50,r50" + q + "],\n";
    }

    int readStemCount (const juce::String& text)
    {
        const auto value = SongFileText::fieldValue (text, "'numStems':");
        if (! value)
            return 0;
        // A count of 80 becomes 50 and a negative one 0, so a caller treats it as absent.
        return juce::jlimit (0, maxStems, SongFileText::leadingInt (*value));
    }

    juce::StringArray collectStemNames (const juce::String& text)
    {
        juce::StringArray names;
        for (int i = 1; i <= maxStems; ++i)
        {
            const auto name = SongFileText::valueAfterOpening (text, "'t" + juce::String (i) + "':", "['", ",");
            // The loop ends at the first number with no usable line, so a gap at 't3' leaves only
            // the names of t1 and t2.
            if (! name)
                break;
            names.add (*name);
        }
        return names;
    }

    StemSetup readStemSetup (const juce::String& text)
    {
        StemSetup setup;
        setup.fileCount = readStemCount (text);
        // The count falls back to 14 when the file gives none; names can hold fewer entries than
        // fileCount when stem lines are missing.
        setup.numStems = setup.fileCount > 0 ? setup.fileCount : numDefaultStems;

        if (setup.fileCount > 0)
            setup.names = collectStemNames (text);
        else
            for (int strip = 1; strip <= setup.numStems; ++strip)
                setup.names.add (defaultName (strip));

        return setup;
    }
}
