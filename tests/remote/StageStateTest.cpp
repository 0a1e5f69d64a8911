/*
 * Checks the JSON a remote page reads from StageState. A two-song state with three sections is
 * parsed back to check each field, including quotes and backslashes in titles, colours written as
 * #rrggbb and times rounded to tenths. Other tests cover out-of-range section indices, a position
 * past the end, and changes too small to alter the rounded JSON text.
 */
#include <gtest/gtest.h>
#include "remote/StageState.h"

namespace
{
    StageState twoSongsWithSections()
    {
        StageState s;
        s.setList = { "Basic Groove", "Say \"Hi\" \\ Bye" };
        s.currentSong = 1;
        s.nextSong = 0;
        s.title = "Say \"Hi\" \\ Bye";
        s.position = 12.32;
        s.duration = 60.0;
        s.sections = { { "Intro", 0.0, 10.0, juce::Colour (0xff2a3742), false, false },
                       { "Verse", 10.0, 40.0, juce::Colour (0xffff1155), true, false },
                       { "Chorus", 40.0, 60.0, juce::Colour (0xff00ff00), false, true } };
        s.currentSection = 1;
        s.playing = true;
        s.tempo = "+2";
        s.key = "-1";
        s.masterLevel = 0.804;
        s.palette.accent = juce::Colour (0xffffa500);
        return s;
    }
}

TEST (StageState, TheJsonHoldsWhatThePageShows)
{
    const auto json = juce::JSON::parse (twoSongsWithSections().toJson());
    ASSERT_TRUE (json.isObject());
    EXPECT_EQ (json["setList"].size(), 2);
    EXPECT_EQ (json["setList"][1].toString(), "Say \"Hi\" \\ Bye");
    EXPECT_EQ ((int) json["currentSong"], 1);
    EXPECT_EQ ((int) json["nextSong"], 0);
    EXPECT_EQ (json["title"].toString(), "Say \"Hi\" \\ Bye");
    // 12.32 is written as 12.3, and remaining is 60 - 12.32 = 47.68, written as 47.7. The level
    // 0.804 likewise becomes 0.8.
    EXPECT_DOUBLE_EQ ((double) json["position"], 12.3);
    EXPECT_DOUBLE_EQ ((double) json["remaining"], 47.7);
    EXPECT_EQ ((int) json["currentSection"], 1);
    EXPECT_TRUE ((bool) json["playing"]);
    EXPECT_FALSE ((bool) json["loopMode"]);
    EXPECT_EQ (json["tempo"].toString(), "+2");
    EXPECT_EQ (json["key"].toString(), "-1");
    EXPECT_DOUBLE_EQ ((double) json["masterLevel"], 0.8);
    EXPECT_EQ (json["palette"]["accent"].toString(), "#ffa500");

    const auto& sections = json["sections"];
    ASSERT_EQ (sections.size(), 3);
    EXPECT_EQ (sections[1]["name"].toString(), "Verse");
    EXPECT_EQ (sections[1]["colour"].toString(), "#ff1155");
    EXPECT_TRUE ((bool) sections[1]["loop"]);
    EXPECT_TRUE ((bool) sections[2]["target"]);
    EXPECT_DOUBLE_EQ ((double) sections[2]["start"], 40.0);
}

TEST (StageState, SectionNameAtTheEdges)
{
    auto s = twoSongsWithSections();
    EXPECT_EQ (s.currentSectionName(), "Verse");
    // Valid indices are 0 to 2, so -1 and 3 both give an empty name.
    for (int outside : { -1, 3 })
    {
        s.currentSection = outside;
        EXPECT_EQ (s.currentSectionName(), "") << outside;
    }
}

TEST (StageState, APositionPastTheEndLeavesNoTimeRatherThanANegativeOne)
{
    auto s = twoSongsWithSections();
    // 60 - 61 would leave -1 s, but remaining is held at 0.
    s.position = 61.0;
    EXPECT_DOUBLE_EQ ((double) juce::JSON::parse (s.toJson())["remaining"], 0.0);
}

TEST (StageState, OnlyChangesAPageCouldSeeChangeTheJson)
{
    const auto s = twoSongsWithSections();
    auto nearly = s;
    // 12.33 still rounds to 12.3, so the text is identical. 12.42 rounds to 12.4 and changes it,
    // as does pausing.
    nearly.position += 0.01;
    EXPECT_EQ (nearly.toJson(), s.toJson());
    auto moved = s;
    moved.position += 0.1;
    EXPECT_NE (moved.toJson(), s.toJson());
    auto paused = s;
    paused.playing = false;
    EXPECT_NE (paused.toJson(), s.toJson());
}
