/*
 * Tests the score-marking helpers. These store a section's score position, asking questions when
 * it breaks its neighbours' order, and reset a song's page list from a chooser. They also read a
 * typed scroll position, flip the edit switch in shared score state, list score images in a folder
 * and decide which tools show. Questions go through the ScoreMarkingQuestions object given to
 * ScoreMarkingTools, which FixedAnswers replaces with set replies and counters.
 */
#include <gtest/gtest.h>
#include "score/ScoreMarkingTools.h"
#include "score/ScoreState.h"
#include "song/SectionModelData.h"

namespace
{
    /** Answers the questions as told and counts them. */
    struct FixedAnswers : ScoreMarkingQuestions
    {
        // The defaults let a test that never reaches a question run without setting anything.
        bool belowPrevious = true;
        AboveNextAnswer aboveNext = setOnly;
        int belowAsked = 0, aboveAsked = 0;

        bool confirmBelowPrevious() override { ++belowAsked; return belowPrevious; }
        AboveNextAnswer askAboveNext() override { ++aboveAsked; return aboveNext; }
    };

    // Builds one section per position, section i spanning i to i+1 with that score position and a
    // file name of f plus its index.
    SectionModelData fourSections (juce::Array<int> positions)
    {
        SectionModelData song;
        for (int i = 0; i < positions.size(); ++i)
            song.appendSection ((float) i, (float) i + 1, "s" + juce::String (i), positions[i], "f" + juce::String (i));
        return song;
    }

    TEST (MarkScore, InOrderIsStoredWithoutAQuestion)
    {
        FixedAnswers answers;
        ScoreMarkingTools tools (answers);
        auto song = fourSections ({ 0, 100, 200, 300 });
        // 150 lies between its neighbours 0 and 200, so it is stored with no question.
        EXPECT_TRUE (tools.markScore (song, 1, 150));
        EXPECT_EQ (song.chapScorePos, juce::Array<int> ({ 0, 150, 200, 300 }));
        EXPECT_EQ (answers.belowAsked + answers.aboveAsked, 0);
    }

    TEST (MarkScore, BelowThePreviousAsksAndCancelKeepsTheValue)
    {
        FixedAnswers answers;
        answers.belowPrevious = false;
        ScoreMarkingTools tools (answers);
        auto song = fourSections ({ 0, 100, 200, 300 });
        // 50 is below section 1's 100. Answering false returns false and keeps 200; the second try
        // answers true and stores 50 though the order is broken.
        EXPECT_FALSE (tools.markScore (song, 2, 50));
        EXPECT_EQ (song.chapScorePos[2], 200);
        EXPECT_EQ (answers.belowAsked, 1);

        answers.belowPrevious = true;
        EXPECT_TRUE (tools.markScore (song, 2, 50));
        EXPECT_EQ (song.chapScorePos, juce::Array<int> ({ 0, 100, 50, 300 }));
    }

    TEST (MarkScore, AboveTheNextOffersSetAndFixSetOnlyOrCancel)
    {
        FixedAnswers answers;
        ScoreMarkingTools tools (answers);
        struct Case { ScoreMarkingQuestions::AboveNextAnswer answer; juce::Array<int> expected; bool stored; };
        // 250 is above section 2's 200. setAndFix also sets every later section to 250, even
        // lowering the 300; setOnly stores 250 alone, and cancel changes nothing.
        for (const auto& c : { Case { ScoreMarkingQuestions::setAndFix, { 0, 250, 250, 250 }, true },
                               Case { ScoreMarkingQuestions::setOnly,   { 0, 250, 200, 300 }, true },
                               Case { ScoreMarkingQuestions::cancel,    { 0, 100, 200, 300 }, false } })
        {
            auto song = fourSections ({ 0, 100, 200, 300 });
            answers.aboveNext = c.answer;
            EXPECT_EQ (tools.markScore (song, 1, 250), c.stored);
            EXPECT_EQ (song.chapScorePos, c.expected);
        }
    }

    TEST (MarkScore, WithoutACurrentSectionChangesNothing)
    {
        FixedAnswers answers;
        ScoreMarkingTools tools (answers);
        auto song = fourSections ({ 0, 100, 200, 300 });
        // -1, one past the last section and far past it all fall outside the four sections.
        for (int i : { -1, 4, 99 })
            EXPECT_FALSE (tools.markScore (song, i, 10)) << i;
        EXPECT_EQ (song.chapScorePos, juce::Array<int> ({ 0, 100, 200, 300 }));
    }

    TEST (ResetList, AssignsTheSongsPagesInChooserOrderAndClearsTheRest)
    {
        auto song = fourSections ({ 10, 20, 30, 40 });
        const juce::StringArray items { "score_sqzm0089_b.png", "score_sqzm0090_x.png", "other_sqzm0089.png",
                                        "score_sqzm0089_a.png" };
        // Of the four items, only the two starting score_sqzm0089 are assigned, in list order.
        // Every position is zeroed, and sections without a page get an empty name.
        EXPECT_TRUE (ScoreMarkingTools::resetList (song, "sqzm0089_0301", items));
        EXPECT_EQ (song.chapScoreFilename, juce::StringArray ({ "score_sqzm0089_b.png", "score_sqzm0089_a.png", "", "" }));
        EXPECT_EQ (song.chapScorePos, juce::Array<int> ({ 0, 0, 0, 0 }));

        auto untouched = fourSections ({ 10, 20, 30, 40 });
        // An empty song id leaves the song unchanged and returns false.
        EXPECT_FALSE (ScoreMarkingTools::resetList (untouched, {}, items));
        EXPECT_EQ (untouched.chapScorePos[3], 40);
    }

    TEST (ResetList, IgnoresPagesBeyondTheSections)
    {
        // Two sections and three pages: the third page has no section and is dropped.
        auto song = fourSections ({ 1, 2 });
        ScoreMarkingTools::resetList (song, "sqzm0089_0301", { "score_sqzm0089_1.png", "score_sqzm0089_2.png", "score_sqzm0089_3.png" });
        EXPECT_EQ (song.chapScoreFilename, juce::StringArray ({ "score_sqzm0089_1.png", "score_sqzm0089_2.png" }));
    }

    TEST (ScrollPositionBox, ReadsTheLeadingInteger)
    {
        struct Case { const char* text; int value; };
        // Leading spaces are skipped and trailing text ignored. Text without digits and negative
        // numbers read as 0, and a value past int's range clamps to its maximum.
        for (auto c : { Case { "250", 250 }, Case { " 42px", 42 }, Case { "abc", 0 }, Case { "", 0 },
                        Case { "-5", 0 }, Case { "99999999999", std::numeric_limits<int>::max() } })
            EXPECT_EQ (ScoreMarkingTools::scrollPosFromText (c.text), c.value) << c.text;
    }

    TEST (EditSwitch, FreezesAndReleasesTheScore)
    {
        // The flag is global, so it is reset first. toggleEdit returns the new label, which reads
        // Edit On exactly when gScoreEditOn is true.
        scoreState().reset();
        EXPECT_EQ (ScoreMarkingTools::editText(), "Edit On");
        EXPECT_EQ (ScoreMarkingTools::toggleEdit(), "Edit Off");
        EXPECT_FALSE (scoreState().gScoreEditOn);
        EXPECT_EQ (ScoreMarkingTools::toggleEdit(), "Edit On");
        EXPECT_TRUE (scoreState().gScoreEditOn);
    }

    TEST (ScoreChooser, ListsScoreImagesOfTheSongsFolderOnly)
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qv_chooser", "");
        folder.getChildFile ("sub").createDirectory();
        // Only files directly in the folder whose names begin with score and end in an image
        // extension are listed: scorecard.gif counts, score_c.txt and the subfolder's page do not.
        for (auto* name : { "score_a.png", "score_b.jpg", "scorecard.gif", "score_c.txt", "cover.png", "sub/score_d.png" })
            folder.getChildFile (name).replaceWithText ("x");
        auto names = ScoreMarkingTools::scoreImagesIn (folder);
        // The listing order is not relied on, so the names are sorted before comparing.
        names.sort (false);
        EXPECT_EQ (names, juce::StringArray ({ "score_a.png", "score_b.jpg", "scorecard.gif" }));
        folder.deleteRecursively();
    }

    TEST (ScoreMarkingVisibility, ModeShowsAllAndHighLevelsKeepThePositionTools)
    {
        struct Case { bool mode; int level; bool all, position; };
        // Mode on shows every tool even at level 0. With mode off, level 2 shows nothing, while
        // level 3 and any higher level keep the position tools.
        for (auto c : { Case { true, 0, true, true }, Case { false, 2, false, false }, Case { false, 3, false, true },
                        Case { false, 99, false, true } })
        {
            const auto v = ScoreMarkingTools::visibility (c.mode, c.level);
            EXPECT_EQ (v.allTools, c.all);
            EXPECT_EQ (v.positionTools, c.position);
        }
    }
}
