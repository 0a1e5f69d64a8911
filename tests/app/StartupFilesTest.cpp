/*
 * Tests start-up file work in a throwaway home folder: a first run's import settings, journal and
 * log; marker files that switch options; and the removal of leftover temporaries, sparing one
 * whose writer still runs. TearDown closes the log and journal and resets the shared shell and
 * colour state, so each test starts fresh.
 */
#include <gtest/gtest.h>
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "app/MainComponent.h"
#include "app/MainMenuModel.h"
#include "base/PlayerLog.h"
#include "base/SongJournal.h"
#include "app/StartupFiles.h"
#include "ui/SkinColours.h"
#include "engine/SongBuilder.h"
#include "support/ChildProcessRun.h"
#include "support/TestHome.h"

namespace
{
    struct StartupFilesTest : ::testing::Test
    {
        TestHome home;

        void TearDown() override
        {
            PlayerLog::shutdown();
            SongJournal::instance().close();
            appShell().reset();
            SkinColours::reset();
        }

        juce::File songs() const { return home.songsFolder(); }
    };
}

TEST_F (StartupFilesTest, FreshHomeGetsFoldersSettingsJournalAndLog)
{
    const auto start = juce::Time (2015, 2, 3, 21, 5, 9);   // 3 March 2015, 21:05:09
    StartupFiles::run (start);

    auto atoms = songs().getChildFile ("importSettings/importAAC.atoms");
    ASSERT_TRUE (atoms.existsAsFile());
    EXPECT_GT (atoms.getSize(), 0);
    EXPECT_TRUE (appShell().gImportSettingsPath.isEmpty());   // written this run, so not used yet

    juce::StringArray journal;
    songs().getChildFile ("songjournal.txt").readLines (journal);
    journal.removeEmptyStrings();
    ASSERT_EQ (journal.size(), 1);
    EXPECT_TRUE (journal[0].endsWith (":started session gUsingTestSongList = 0, gCurrentSongListFilename = song_list_qzm.json"));

    auto log = home.path().getChildFile ("Music/logs/hxr_test_2015-03-03-21-05-09.log");
    ASSERT_TRUE (log.existsAsFile());
    PlayerLog::write ("second line");
    juce::StringArray lines;
    log.readLines (lines);
    const int first = lines.indexOf ("gCreateLogFile true");
    ASSERT_GE (first, 0);
    EXPECT_EQ (lines[first + 1], "second line");
    // No line before "gCreateLogFile true" may start with "g", so no program setting is logged
    // ahead of it; the next write follows it directly.
    for (int i = 0; i < first; ++i)
        EXPECT_FALSE (lines[i].startsWith ("g")) << "program line before gCreateLogFile: " << lines[i];

    EXPECT_EQ (appShell().gSongWildcard, "song_*.js");
    // With no marker files a fresh start uses player type 3; the .cst marker below switches it to
    // 2.
    EXPECT_EQ (appShell().gPlayerType, 3);
}

TEST_F (StartupFilesTest, ExistingImportSettingsFileIsUsedAndKept)
{
    auto atoms = AppFolders::getImportSettingsFolder().getChildFile ("importAAC.atoms");
    atoms.replaceWithText ("custom");
    EXPECT_EQ (StartupFiles::prepareImportSettings (atoms.getParentDirectory()), atoms.getFullPathName());
    EXPECT_EQ (atoms.loadFileAsString(), "custom");
}

TEST_F (StartupFilesTest, MarkerFilesSwitchOptions)
{
    auto folder = AppFolders::getSongsFolder();
    // Marker contents are trimmed of spaces, tabs and line ends, and the .aaa name is looked up in
    // the importSettings folder.
    folder.getChildFile ("xyz.www").replaceWithText (" \tsong_x*.js\r\n");
    folder.getChildFile ("xyz.aaa").replaceWithText ("  other.atoms \n");
    folder.getChildFile ("xyz.cst").replaceWithText ("");
    folder.getChildFile ("xyz.ggg").replaceWithText ("gCol22=ff00ff00;");

    StartupFiles::applyMarkerFiles (folder);

    EXPECT_EQ (appShell().gSongWildcard, "song_x*.js");
    EXPECT_EQ (appShell().gImportSettingsPath, folder.getChildFile ("importSettings/other.atoms").getFullPathName());
    EXPECT_EQ (appShell().gPlayerType, 2);
    EXPECT_TRUE (SkinColours::graphicsOptions());
    EXPECT_EQ (gCol (22).getARGB(), 0xff00ff00u);
}

TEST_F (StartupFilesTest, TemporaryFilesAreDeletedOnlyAtTheTopOfTheSongsFolder)
{
    auto folder = AppFolders::getSongsFolder();
    auto top = folder.getChildFile ("tmp_x.tmp");
    auto nested = folder.getChildFile ("sub/tmp_old.tmp");
    auto other = folder.getChildFile ("song_tmp.js");
    top.replaceWithText ("x");
    nested.create();
    other.replaceWithText ("x");

    // Only tmp_x.tmp goes: the nested temporary lies below the top level, and song_tmp.js does not
    // match the temporary pattern.
    EXPECT_EQ (StartupFiles::deleteTemporaryFiles (folder), 1);
    EXPECT_FALSE (top.exists());
    EXPECT_TRUE (nested.exists());
    EXPECT_TRUE (other.exists());
}

TEST_F (StartupFilesTest, TheTemporaryOfABuildStillRunningIsKept)
{
    const auto folder = AppFolders::getSongsFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto song = folder.getChildFile ("sqzm0001_0301.qzm");
    // The child writes the song's temporary and keeps running, so the first clean removes only the
    // killed download's file. After end() the writer is gone and its temporary goes too.
    ChildProcessRun::Lingering build ([song] { SongBuilder::temporaryFileFor (song).replaceWithText ("half a song"); });
    folder.getChildFile ("tmp_x.tmp").replaceWithText ("left by a killed download");

    EXPECT_EQ (StartupFiles::deleteTemporaryFiles (folder), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "tmpsong_*.tmp"), 1);

    build.end();
    EXPECT_EQ (StartupFiles::deleteTemporaryFiles (folder), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "tmp*"), 0);
}

TEST (MainWindowRules, InitialSizeKeepsTheDesignProportion)
{
    struct Case { int w, h, expectedW, expectedH; };
    // The results here match a height equal to the screen height less 50, capped at 770, with the
    // width derived at 1160 to 770: a screen height of 768 gives 718, and 718 × 1160/770 = 1081.6,
    // cut to 1081.
    const Case cases[] = {
        { 1920, 1080, 1160, 770 },
        { 1160, 820, 1160, 770 },
        { 1160, 819, 1158, 769 },   // h = 769: 1158.49 truncated
        { 1024, 768, 1081, 718 },
    };
    for (auto c : cases)
    {
        auto size = MainComponent::initialSize ({ c.w, c.h });
        EXPECT_EQ (size.getWidth(), c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ (size.getHeight(), c.expectedH) << c.w << "x" << c.h;
    }
}

TEST (MainWindowRules, MenuBarOnlyFromLevelTwo)
{
    // Levels below 2, negative ones included, have no menu bar; 2 and each tested level above it
    // have one.
    for (int level : { -3, -1, 0, 1 })
        EXPECT_FALSE (MainMenuModel::levelHasMenu (level)) << level;
    for (int level : { 2, 3, 4, 99 })
        EXPECT_TRUE (MainMenuModel::levelHasMenu (level)) << level;
}
