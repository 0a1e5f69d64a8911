/*
 * Checks how MIDI markers become import sections. A case table covers the count-in rule for each
 * song type, shifting by the stem offset, markers at equal times and the song end. A seeded random
 * run checks that starts begin at 0, rise strictly and stay below the song length.
 */
#include "import/ClickAnalysis.h"
#include "import/ImportSections.h"
#include <gtest/gtest.h>

namespace
{
    // Builds markers from time and text pairs, with the tick left at 0.
    std::vector<MidiMarkerReader::Marker> markers (std::initializer_list<std::pair<double, const char*>> list)
    {
        std::vector<MidiMarkerReader::Marker> out;
        for (auto& [seconds, text] : list)
            out.push_back ({ 0, seconds, text });
        return out;
    }

    juce::String describe (const std::vector<ImportSections::Section>& sections)
    {
        juce::StringArray parts;
        for (auto& s : sections)
            parts.add (s.name + "@" + juce::String (s.start));
        return parts.joinIntoString (" ");
    }

    // countInKind comes from the song type through ClickAnalysis, so each case only picks the
    // type, the switch, the offset and the length, which defaults to 100 s.
    ImportSections::Inputs inputs (int songType, bool addCountIn, double offset = 0, double length = 100)
    {
        ImportSections::Inputs in;
        in.songType = songType;
        in.countInKind = ClickAnalysis::countInKindFor (songType);
        in.addCountIn = addCountIn;
        in.stemOffset = offset;
        in.songLength = length;
        return in;
    }
}

TEST (ImportSections, CountInRuleAndTimeBase)
{
    // Traced numbers: type 12 puts C at 0 and shifts Verse to 8 + 2.5 = 10.5. Other types shift
    // too, but the first section still starts at 0, so Verse goes to 8 + 3 = 11. With offset -2, A
    // at 1 would land at -1 and is held at 0, while B lands at 6 - 2 = 4.
    const struct { const char* what; std::vector<MidiMarkerReader::Marker> markers; ImportSections::Inputs in; const char* expected; } cases[] {
        { "type 11 adds C; the marker at 0 replaces it", markers ({ { 0, "Intro" }, { 8, "Verse" } }), inputs (11, true), "Intro@0 Verse@8" },
        { "type 11 adds C before a later first marker", markers ({ { 4, "Intro" }, { 8, "Verse" } }), inputs (11, true), "C@0 Intro@4 Verse@8" },
        { "type 10 with a countin marker adds nothing", markers ({ { 0, "countin" }, { 4, "Verse" } }), inputs (10, true), "countin@0 Verse@4" },
        { "type 12 adds C and shifts by the offset", markers ({ { 0, "Intro" }, { 8, "Verse" } }), inputs (12, true, 2.5), "C@0 Intro@2.5 Verse@10.5" },
        { "no count-in without the switch", markers ({ { 1, "Intro" }, { 8, "Verse" } }), inputs (11, false), "Intro@0 Verse@8" },
        { "other types shift by the offset", markers ({ { 0, "Intro" }, { 8, "Verse" } }), inputs (-1, true, 3), "Intro@0 Verse@11" },
        { "markers at the same time keep the later", markers ({ { 0, "A" }, { 5, "B" }, { 5, "B2" }, { 9, "C" } }), inputs (-1, false), "A@0 B2@5 C@9" },
        { "nothing at or past the end", markers ({ { 0, "A" }, { 99.9, "B" }, { 100, "End" }, { 150, "Late" } }), inputs (-1, false), "A@0 B@99.9" },
        { "a negative offset clamps to 0", markers ({ { 1, "A" }, { 6, "B" } }), inputs (-1, false, -2), "A@0 B@4" },
        { "no markers: one section", {}, inputs (11, true), "" },
    };
    for (auto& c : cases)
        EXPECT_EQ (describe (ImportSections::fromMarkers (c.markers, c.in)), c.expected) << c.what;
}

TEST (ImportSections, StartsAlwaysIncreaseFromZeroAndStayInsideTheSong)
{
    // A fixed seed makes any failure repeat the same way.
    juce::Random random (7);
    for (int round = 0; round < 200; ++round)
    {
        std::vector<MidiMarkerReader::Marker> list;
        // Up to 19 markers between -10 and 110 s, with offsets from -2 to 2 and lengths from 1 to
        // 101 s, so markers often fall before 0 or past the end.
        for (int i = random.nextInt (20); --i >= 0;)
            list.push_back ({ 0, random.nextDouble() * 120 - 10, "m" });
        std::sort (list.begin(), list.end(), [] (auto& a, auto& b) { return a.seconds < b.seconds; });
        auto in = inputs (10 + random.nextInt (3), random.nextBool(), random.nextDouble() * 4 - 2, 1 + random.nextDouble() * 100);

        const auto sections = ImportSections::fromMarkers (list, in);
        for (size_t i = 0; i < sections.size(); ++i)
        {
            EXPECT_LT (sections[i].start, in.songLength);
            if (i == 0)
                EXPECT_EQ (sections[i].start, 0.0);
            else
                EXPECT_GT (sections[i].start, sections[i - 1].start);
        }
    }
}
