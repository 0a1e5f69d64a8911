/*
 * Tests the segue mark of each set list row. It covers toggling a mark, storing marks in the
 * settings as soon as they change, and restoring them in a fresh SetList. It also checks that
 * marks move with their rows and show in the segue column. Last, it checks that .qzmsl files keep
 * them, and that files without marks, or with stray or invalid ones, read as no segue. The fixture
 * adds three songs to the songs folder, each titled by its own id.
 */
#include "LibraryFixtures.h"
#include "library/SegueCell.h"
#include "library/SetList.h"
#include "library/SetListStore.h"
#include "library/SongListSort.h"
#include "library/SongListTable.h"

namespace
{
    struct SegueFixture : SetListBase
    {
        juce::File setListFile = home.path().getChildFile ("gig.qzmsl");

        SegueFixture()
        {
            for (auto id : { "sqzm0001_0301", "sqzm0002_0301", "sqzm0003_0301" })
                list.addSong (writeSong (songs, { id, id }).getFullPathName());
        }

        // Marks are read back from the model through SetListStore, not from the SetList, so the
        // tests check what would be stored.
        std::vector<bool> marks() const { return SetListStore::setListSegues (model); }
    };
}

TEST_F (SegueFixture, ToggledMarksAreSavedAtOnceAndComeBackInTheNextRun)
{
    list.toggleSegue (0);
    list.toggleSegue (1);
    // Toggling row 1 twice clears it again. seguesAfter returns false for an index past the last
    // row.
    list.toggleSegue (1);
    EXPECT_EQ (marks(), std::vector<bool> ({ true, false, false }));
    EXPECT_TRUE (list.seguesAfter (0));
    EXPECT_FALSE (list.seguesAfter (1));
    EXPECT_FALSE (list.seguesAfter (7));

    // A second PropertiesFile reads the settings file from disk, so the marks must have been saved
    // by the toggles themselves. A new model and SetList then restore them through get_playlist.
    juce::PropertiesFile onDisk (settingsFile, SettingsStore::options());
    SongListModel nextRunModel { setList };
    SetList nextRun { nextRunModel, host, mix, downloader, current };
    nextRun.setSettings (&onDisk);
    ASSERT_TRUE (nextRun.get_playlist());
    EXPECT_EQ (SetListStore::setListSegues (nextRunModel), std::vector<bool> ({ true, false, false }));
}

TEST_F (SegueFixture, AMarkMovesWithItsRowAndShowsAsAnArrow)
{
    list.toggleSegue (0);
    model.moveRow (0, 2);
    // After moving a row in the model, rowMoved lets the list store the new order. The mark
    // follows its song to index 2 in both the model and the settings.
    list.rowMoved (2);
    EXPECT_EQ (marks(), std::vector<bool> ({ false, false, true }));
    EXPECT_EQ (model.cellText (2, SongListSort::segueColumn), SegueCell::markText (true));
    EXPECT_TRUE (model.cellText (0, SongListSort::segueColumn).isEmpty());
    EXPECT_EQ (SetListStore::readPlaylistRows (*settings)[2].segue, true);
}

TEST_F (SegueFixture, SetListFilesKeepTheMarksAndOlderFilesReadAsNoSegue)
{
    const juce::StringArray paths { model.getRow (0).songPath, model.getRow (1).songPath, model.getRow (2).songPath };
    /** A file as another build writes it: the rows, and any extra entries. */
    auto writeFile = [this] (const juce::StringArray& rows, const juce::StringPairArray& extra)
    {
        // Each call writes a fresh file with just the given rows and extra keys, as a build that
        // knows nothing of segues might.
        juce::PropertiesFile file (setListFile, SettingsStore::options());
        SetListStore::writePlaylist (file, rows);
        for (const auto& key : extra.getAllKeys())
            file.setValue (key, extra[key]);
        file.save();
    };
    auto entry = [] (const char* key, const char* value) { juce::StringPairArray e; e.set (key, value); return e; };

    struct Case
    {
        const char* name;
        std::function<void()> write;
        std::vector<bool> expected;
    };
    // As the cases show, a mark index past the file's rows is ignored, and only the value "1"
    // counts as a mark. Marks follow the file's row indices, so when the second path is rejected,
    // segue[2] lands on the song that now sits second.
    const Case cases[] {
        { "written by this build", [&] { list.toggleSegue (1); list.saveToFile (setListFile); }, { false, true, false } },
        { "an older file without marks", [&] { writeFile (paths, {}); }, { false, false, false } },
        { "a mark beyond the list's length (left by a longer list)",
          [&] { writeFile ({ paths[0], paths[1] }, entry ("playlist.segue[2]", "1")); }, { false, false } },
        { "a mark that is not 1", [&] { writeFile ({ paths[0], paths[1] }, entry ("playlist.segue[0]", "yes")); },
          { false, false } },
        { "a row skipped for its path keeps the marks of the others in place",
          [&] { writeFile ({ paths[0], "../../etc/passwd", paths[2] }, entry ("playlist.segue[2]", "1")); },
          { false, true } },
    };

    for (const auto& c : cases)
    {
        setListFile.deleteFile();
        c.write();
        ASSERT_TRUE (list.openFile (setListFile)) << c.name;
        EXPECT_EQ (marks(), c.expected) << c.name;
        // Opening stores the list: the settings hold the same marks.
        std::vector<bool> stored;
        for (const auto& row : SetListStore::readPlaylistRows (*settings))
            stored.push_back (row.segue);
        EXPECT_EQ (stored, c.expected) << c.name;
        // Clears every mark before the next case, since the same list is reused and the first case
        // leaves row 1 marked.
        for (int row = 0; row < model.getNumRecords(); ++row)
            if (model.getRow (row).segue)
                list.toggleSegue (row);
    }
}

TEST_F (SegueFixture, AnUnmarkedRowLeavesNoEntrySoOlderBuildsReadTheSameList)
{
    // Marking and then unmarking must remove the key rather than store a false value.
    list.toggleSegue (2);
    list.toggleSegue (2);
    const auto keys = settings->getAllProperties().getAllKeys();
    for (const auto& key : keys)
        EXPECT_FALSE (key.startsWith ("playlist.segue")) << key;
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 3);
}
