/*
 * Tests StemNameRules and StemTable. Tables are built by tableOf: cleanStemNames rewrites newname,
 * orderStems reorders rows by a position list, and the readers parse the stem and group CSV lists.
 * The file also checks dry-stem exclusion, the count-in and click name tests, folder scanning, and
 * row moves. The helpers touch only name, newname and origpos, and newnames reads back newname
 * alone.
 */
#include "../engine/StemFixtures.h"
#include "import/StemNameRules.h"
#include <gtest/gtest.h>

namespace
{
    StemTable tableOf (const juce::StringArray& names)
    {
        StemTable table;
        int i = 0;
        for (auto& n : names)
        {
            StemRow row;
            // Each row starts with newname equal to name and origpos equal to its index, so later
            // reordering can be traced back to the input.
            row.name = row.newname = n;
            row.origpos = i++;
            table.rows.push_back (row);
        }
        return table;
    }

    juce::StringArray newnames (const StemTable& table)
    {
        juce::StringArray names;
        for (auto& r : table.rows)
            names.add (r.newname);
        return names;
    }
}

TEST (StemNameRules, CleansFolderOfNamesWithoutCuttingWords)
{
    // Cases as traced: a leading number goes, but only the first ("01 808 Kick" keeps "808 Kick").
    // Text shared by every name up to a separator ("Live 01 ", "MySong_", "My Song - ") goes, but
    // never part of a word ("Bass"/"Banjo"), and not words shared by only some names ("Lead"). A
    // trailing "_02" or "_" is dropped. A name that would become empty, such as "01" or "Song_",
    // keeps its text.
    const struct { juce::StringArray files, expected; } cases[] {
        { { "01 Bass", "02 Drums" }, { "Bass", "Drums" } },
        { { "Guitar" }, { "Guitar" } },
        { { "Bass", "Banjo" }, { "Bass", "Banjo" } },
        { { "Lead Vox", "Lead Guitar", "Bass" }, { "Lead Vox", "Lead Guitar", "Bass" } },
        { { "01 Bass", "Click" }, { "Bass", "Click" } },
        { { "Click", "7 Keys", "Vox" }, { "Click", "Keys", "Vox" } },
        { { "808 Kick", "Bass" }, { "Kick", "Bass" } },
        { { "01 808 Kick", "02 Bass" }, { "808 Kick", "Bass" } },
        { { "Live 01 Bass", "Live 02 Drums" }, { "Bass", "Drums" } },
        { { "MySong_Bass", "MySong_Drums" }, { "Bass", "Drums" } },
        { { "My Song - Bass", "My Song - Brass" }, { "Bass", "Brass" } },
        { { "Bass_02", "Bass_Amp", "Keys_", "_Pad" }, { "Bass", "Bass_Amp", "Keys", "_Pad" } },
        { { "Song_", "Song_Bass" }, { "Song_", "Bass" } },
        { { "01", "02 Keys" }, { "01", "Keys" } },
        { { "12 _3" }, { "_3" } },
    };

    for (auto& c : cases)
    {
        auto table = tableOf (c.files);
        StemNameRules::cleanStemNames (table);
        EXPECT_EQ (newnames (table), c.expected) << c.files.joinIntoString (" | ");
    }
}

TEST (StemNameRules, OrdersByTheStemListAndSendsPosition99Last)
{
    auto table = tableOf ({ "Keys", "Click", "Bass Guitar", "Vox", "INT CLK", "Bass DI" });
    // Entries are matched without regard to case. Both "Bass Guitar" and "Bass DI" take position 3
    // and keep their input order. The unlisted "Keys" follows the listed rows, while "Vox", at
    // position 99, goes after it.
    const std::vector<StemNameRules::StemPosition> list {
        { "int clk", "timing", 1 }, { "click", "timing", 2 }, { "bass", "rhythm", 3 }, { "vox", "vocals", 99 },
    };
    StemNameRules::orderStems (table, list);
    EXPECT_EQ (newnames (table), juce::StringArray ({ "INT CLK", "Click", "Bass Guitar", "Bass DI", "Keys", "Vox" }));

    auto one = tableOf ({ "Solo" });
    StemNameRules::orderStems (one, list);
    EXPECT_EQ (newnames (one), juce::StringArray ({ "Solo" }));
}

TEST (StemNameRules, ReadsTheListFilesAndSkipsBadLines)
{
    StemFixtures::TempFolder folder;
    auto stems = folder.child ("stemlist.csv");
    // As the results show: a quoted field keeps its comma, and a position of "3x" reads as 3 and
    // "none" as 0. Lines with two fields, with four fields, or empty are dropped, leaving three
    // entries.
    stems.replaceWithText ("INT CLK,timing,1\n\"Bass, DI\",rhythm,3x\nonly,two\n\nvox,vocals,99,extra\nKeys,keys,none\n");
    const auto list = StemNameRules::readStemPositionList (stems);
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].stemName, "INT CLK");
    EXPECT_EQ (list[1].stemName, "Bass, DI");
    EXPECT_EQ (list[1].pos, 3);
    EXPECT_EQ (list[2].stemName, "Keys");
    EXPECT_EQ (list[2].pos, 0);

    auto groups = folder.child ("grouplist.csv");
    // A group line needs exactly two fields; "rhythm,2,x" is dropped.
    groups.replaceWithText ("timing,1\nrhythm,2,x\n");
    const auto groupList = StemNameRules::readGroupList (groups);
    ASSERT_EQ (groupList.size(), 1u);
    EXPECT_EQ (groupList[0].groupName, "timing");

    EXPECT_TRUE (StemNameRules::readStemPositionList (folder.child ("missing.csv")).empty());
}

TEST (StemNameRules, MarksDryStemsAndNamesCountInAndClickStems)
{
    auto table = tableOf ({ "07 Bass dry", "Keys", "DRY vox" });
    // "dry" is matched in any case and at either end of the name; such rows get import set to
    // false.
    StemNameRules::excludeDryStems (table);
    EXPECT_FALSE (table.rows[0].import);
    EXPECT_TRUE (table.rows[1].import);
    EXPECT_FALSE (table.rows[2].import);

    // Count-in and click names are matched as whole words after a leading number, in any case; the
    // plural forms do not match.
    EXPECT_TRUE (StemNameRules::isCountInName ("01 int clk"));
    EXPECT_TRUE (StemNameRules::isCountInName ("Countin"));
    EXPECT_FALSE (StemNameRules::isCountInName ("countins"));
    EXPECT_TRUE (StemNameRules::isClickName ("10 CLICK"));
    EXPECT_FALSE (StemNameRules::isClickName ("clicks"));
}

TEST (StemTable, MovesWholeRowsAndScansOnlyWavFiles)
{
    StemFixtures::TempFolder folder;
    const auto tone = StemFixtures::sines (1, 4410, 44100, 440);
    StemFixtures::writeWav (folder.child ("10 Keys.wav"), tone);
    StemFixtures::writeWav (folder.child ("2 Bass.wav"), tone);
    folder.child ("sub").createDirectory();
    StemFixtures::writeWav (folder.child ("sub/1 INT CLK.wav"), tone);
    StemFixtures::writeWav (folder.child ("._2 Bass.wav"), tone);
    folder.child ("notes.txt").replaceWithText ("x");
    folder.child ("3 Broken.wav").replaceWithText ("RIFF");

    // scanFolder recurses into sub, skips "._" files and non-WAV files, and keeps an unreadable
    // WAV as a row with negative length. Rows are named without extension and sorted by leading
    // number: 1, 2, 3, 10.
    auto table = StemTable::scanFolder (folder.path());
    ASSERT_EQ (table.size(), 4);
    EXPECT_EQ (table.rows[0].name, "1 INT CLK");
    EXPECT_FALSE (table.rows[0].isoffset);
    EXPECT_EQ (table.rows[1].name, "2 Bass");
    EXPECT_TRUE (table.rows[1].isoffset);
    // Length is in seconds: 4410 samples / 44100 Hz = 0.1.
    EXPECT_NEAR (table.rows[1].length, 0.1, 1e-9);
    EXPECT_EQ (table.rows[2].name, "3 Broken");
    EXPECT_LT (table.rows[2].length, 0);

    table.rows[3].offset = 2.5;
    // moveRow carries the whole row, so the offset set on the old row 3 and its origpos come along
    // to index 0.
    table.moveRow (3, 0);
    EXPECT_EQ (table.rows[0].name, "10 Keys");
    EXPECT_EQ (table.rows[0].offset, 2.5);
    EXPECT_EQ (table.rows[0].origpos, 3);
    table.moveRow (0, 9);   // out of range: nothing moves
    EXPECT_EQ (table.rows[0].name, "10 Keys");
}
