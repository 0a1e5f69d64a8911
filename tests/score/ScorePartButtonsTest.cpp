/*
 * Tests how the score-part buttons are set up for a song and a viewer. Captions come from the
 * song's part names. Whether the parts and the auto-scroll button show depends on the viewer and
 * the song's group mask. forSong starts from the previous button state, beginning with initial, so
 * a part left unnamed keeps the caption and visibility it had before.
 */
#include <gtest/gtest.h>
#include "score/ScorePartButtons.h"
#include "song/SectionModelData.h"

namespace
{
    // Every part gets the same two-position, two-page entry, so each name has a matching entry in
    // stemPosArray.
    SectionModelData songWithParts (juce::StringArray names, int groupMask)
    {
        SectionModelData song;
        song.chapScorePartName = names;
        song.chapScoreGroupMask = groupMask;
        for (int i = 0; i < names.size(); ++i)
            song.stemPosArray.push_back ({ { 0, 100 }, { "a.png", "b.png" } });
        return song;
    }

    struct ViewerCase
    {
        const char* what;
        ScorePartButtons::Viewer viewer;
        int groupMask;
        bool partsVisible, autoScrollVisible;
    };
    void PrintTo (const ViewerCase& c, std::ostream* os) { *os << c.what; }

    class PartButtonViewers : public ::testing::TestWithParam<ViewerCase> {};

    TEST_P (PartButtonViewers, ShowByLevelAccessAndGroup)
    {
        const auto& c = GetParam();
        const auto buttons = ScorePartButtons::forSong (songWithParts ({ "Guitar", "Bass" }, c.groupMask), c.viewer,
                                                        ScorePartButtons::initial());
        EXPECT_EQ (buttons.parts[0].visible, c.partsVisible) << c.what;
        EXPECT_EQ (buttons.parts[1].visible, c.partsVisible) << c.what;
        EXPECT_EQ (buttons.autoScrollVisible, c.autoScrollVisible) << c.what;
        EXPECT_EQ (buttons.parts[0].caption, "Guitar");
        EXPECT_EQ (buttons.parts[1].caption, "Bass");
        for (int i = 2; i < ScorePartButtons::numButtons; ++i)
            EXPECT_FALSE (buttons.parts[(size_t) i].visible) << "beyond the song's parts: " << i;
    }

    // With level 2 or 4 and access, parts show when the viewer's group matches the mask (group 2
    // with mask 2), and group 0 shows none. Level 0, level -1, and level 1 without access hide
    // both the parts and auto-scroll.
    INSTANTIATE_TEST_SUITE_P (Viewers, PartButtonViewers, ::testing::Values (
        ViewerCase { "group 1, mask 1",               { 2, true, 1 }, 1, true, true },
        ViewerCase { "group 2, mask 2",               { 4, true, 2 }, 2, true, true },
        ViewerCase { "group 1, mask 2",               { 2, true, 1 }, 2, false, true },
        ViewerCase { "group 0 sees nothing",          { 2, true, 0 }, 1, false, true },
        ViewerCase { "level 0 (free user)",           { 0, true, 1 }, 1, false, false },
        ViewerCase { "not logged in",                 { -1, true, 1 }, 1, false, false },
        ViewerCase { "level 1 without score access",  { 1, false, 0 }, 1, false, false }));

    TEST (PartButtons, StartAsTabsAndKeepTheirStateForAnUnnamedPart)
    {
        const auto initial = ScorePartButtons::initial();
        EXPECT_EQ (initial.parts[0].caption, "Tab0");
        EXPECT_EQ (initial.parts[5].caption, "Tab5");

        const ScorePartButtons::Viewer pro { 2, true, 1 };
        const auto first = ScorePartButtons::forSong (songWithParts ({ "Guitar", "Keys" }, 1), pro, initial);
        // The second song's empty first name keeps Guitar and its visibility from the first call's
        // result.
        const auto second = ScorePartButtons::forSong (songWithParts ({ "", "Bass" }, 1), pro, first);
        EXPECT_EQ (second.parts[0].caption, "Guitar");
        EXPECT_TRUE (second.parts[0].visible);
        EXPECT_EQ (second.parts[1].caption, "Bass");
    }

    TEST (PartButtons, ASongWithoutPartsShowsNoneAndNoAutoScroll)
    {
        // With no parts every button is hidden, and so is auto-scroll, even for a viewer who would
        // otherwise see parts.
        const auto buttons = ScorePartButtons::forSong (SectionModelData(), { 2, true, 1 }, ScorePartButtons::initial());
        for (auto& b : buttons.parts)
            EXPECT_FALSE (b.visible);
        EXPECT_FALSE (buttons.autoScrollVisible);
    }
}
