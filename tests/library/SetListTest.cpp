/*
 * Tests the set list through a fixture that writes song files into a songs folder, adds their
 * paths to the list, and reads back the table model's titles and the paths kept in settings. Each
 * test drives SetList through its public calls (select, next and previous, remove, clear, restore)
 * and then checks what the fixture's host, mix, downloader and current song recorded: loads,
 * alerts, questions, resets, unloads, restored mixes and download requests. Restore tests write a
 * playlist into settings first. Each question the host asks takes the next entry queued in
 * host.answers.
 */
#include "LibraryFixtures.h"
#include "library/SetList.h"
#include "library/SetListStore.h"
#include "library/SongListTable.h"

namespace
{
    struct SetListFixture : SetListBase
    {
        // Writes the song's file before adding it, so the path exists when the list checks it. The
        // list's own result is dropped here, and the file is returned so a test can add the same
        // path again or compare file names.
        juce::File addSong (const SongSpec& spec)
        {
            auto file = writeSong (songs, spec);
            list.addSong (file.getFullPathName());
            return file;
        }

        // Titles in model row order, so a test can check both which rows remain and their order.
        juce::StringArray titles() const
        {
            juce::StringArray t;
            for (int row = 0; row < model.getNumRecords(); ++row)
                t.add (model.getRow (row).songName);
            return t;
        }

        // Reads the playlist from the shared settings object as it is now, without going back to
        // disk.
        juce::StringArray storedPaths() const { return SetListStore::readPlaylist (*settings); }

        /** The settings as a new run finds them on disk. */
        std::unique_ptr<juce::PropertiesFile> reopenSettings() const
        {
            // A fresh PropertiesFile on the same file sees only what was saved, so a check against
            // it proves the list wrote the value out rather than only setting it in memory.
            return std::make_unique<juce::PropertiesFile> (settingsFile, SettingsStore::options());
        }
    };
}

// Each way the set list changes the song leaves one answer to "which song is this": the
// current song, which the save button, the score and the remote read.
TEST_F (SetListFixture, EveryPathThatChangesTheSongNamesItAsTheCurrentSong)
{
    addSong ({ "s1_0301", "One" });
    addSong ({ "s2_0301", "Two" });
    const auto third = addSong ({ "s3_0301", "Three" });
    // Records the id of every change notification in the order it arrives.
    struct Listener : CurrentSong::Listener
    {
        juce::StringArray heard;
        void currentSongChanged (const CurrentSong::Song& song) override { heard.add (song.id); }
    } listener;
    current.addListener (&listener);

    // An empty expected id and title means no song should be current after the step.
    struct Step { const char* what; std::function<void()> run; juce::String id, title; };
    // The steps run in order and each starts from the state the one before it left.
    const Step steps[] = {
        { "a selection", [&] { list.selectRow (1); }, "s2_0301", "Two" },
        { "the next-song button", [&] { list.selectNextRow(); }, "s3_0301", "Three" },
        { "a segue's takeover", [&] { list.takeOverRow (0); }, "s1_0301", "One" },
        { "a reselection", [&] { list.reselectCurrentRow(); }, "s1_0301", "One" },
        { "a song that fails to load", [&] { host.failingSongs.add (third.getFileName()); list.selectRow (2); }, "", "" },
        { "a selection after it", [&] { list.selectRow (1); }, "s2_0301", "Two" },
        { "clearing the set list", [&] { list.clearWithQuestion(); }, "", "" },
    };
    for (const auto& step : steps)
    {
        step.run();
        EXPECT_EQ (current.getId(), step.id) << step.what;
        EXPECT_EQ (current.get().title, step.title) << step.what;
        // The file name and shown data are only checked while a song is current.
        if (step.id.isNotEmpty())
        {
            EXPECT_EQ (current.get().songFile.getFileName(), "song_" + step.id + ".js") << step.what;
            EXPECT_EQ (host.shownData.songId, step.id) << step.what;
        }
    }
    // Only the takeover adopts a mix. Restores come from the first selection of Two, the next-song
    // button to Three, the reselection of One and the reselection of Two after the failure. The
    // takeover and the failed load add none, which gives four entries.
    EXPECT_EQ (mix.adopted, juce::StringArray ("s1_0301")) << "the takeover keeps the playing mix";
    EXPECT_EQ (mix.restored, juce::StringArray ({ "s2_0301", "s3_0301", "s1_0301", "s2_0301" }))
        << "and restores nothing over it (One's restore is the reselection's)";
    // The first notification comes from the first selection, not from adding songs.
    EXPECT_EQ (listener.heard[0], "s2_0301");
    current.removeListener (&listener);
}

// An empty list gives -1 for any row. A single row wraps to itself. With three rows, -1 (nothing
// selected) goes to row 0 and the last row, 2, wraps to 0.
TEST_F (SetListFixture, TheRowAfterWrapsToTheFirstAndIsNoneForAnEmptyList)
{
    EXPECT_EQ (list.rowAfter (-1), -1);
    addSong ({ "s1_0301", "One" });
    EXPECT_EQ (list.rowAfter (0), 0);
    addSong ({ "s2_0301", "Two" });
    addSong ({ "s3_0301", "Three" });
    struct Case { int row, after; };
    for (const auto& c : { Case { -1, 0 }, Case { 0, 1 }, Case { 1, 2 }, Case { 2, 0 } })
        EXPECT_EQ (list.rowAfter (c.row), c.after) << c.row;
}

// Each song's fraction is dropped before summing: 245 + 180 + 200 = 625 s, shown as 10:25. Adding
// 6000 s gives 6625 s, shown as 110:25, so minutes are not rolled into hours. An empty model shows
// dashes.
TEST_F (SetListFixture, TotalTimeDropsEachFractionAndShowsDashesWhenEmpty)
{
    EXPECT_EQ (SetListStore::totalTimeText (model), "--:--");
    addSong ({ "s1_0301", "One", "A", "245.7" });
    addSong ({ "s2_0301", "Two", "A", "180" });
    addSong ({ "s3_0301", "Three", "A", "200.9" });
    EXPECT_EQ (list.getTotalTimeLabel().getText(), "10:25");

    addSong ({ "s4_0301", "Long", "A", "6000" });
    EXPECT_EQ (list.getTotalTimeLabel().getText(), "110:25");
}

TEST_F (SetListFixture, AddingAMissingFileDoesNothingAndTheSameSongTwiceListsItTwice)
{
    // A path whose file does not exist returns false and adds no row, as the two-row title check
    // below confirms.
    EXPECT_FALSE (list.addSong (songs.getChildFile ("song_none_0301.js").getFullPathName()));
    const auto file = addSong ({ "s1_0301", "Twice" });
    list.addSong (file.getFullPathName());
    EXPECT_EQ (titles(), juce::StringArray ({ "Twice", "Twice" }));
    // The second copy gets its own in-set-list row, and the last added row becomes the current
    // one.
    EXPECT_EQ (model.getRow (1).songStatus, statusInSetList);
    EXPECT_EQ (model.getCurrentRow(), 1);
}

// One selection does all of these: it loads the file, restores the mix for that id, sets the
// title, shows the song data, keeps the selection in libraryState and selects the table row.
TEST_F (SetListFixture, SelectingARowLoadsItRestoresItsMixAndShowsItsData)
{
    addSong ({ "s1_0301", "One" });
    addSong ({ "s2_0301", "Two" });

    list.selectRow (1);

    EXPECT_EQ (host.loaded, juce::StringArray ("song_s2_0301.js"));
    EXPECT_EQ (mix.restored, juce::StringArray ("s2_0301"));
    EXPECT_EQ (host.currentTitle, "Two");
    EXPECT_EQ (host.shownData.songId, "s2_0301");
    EXPECT_EQ (libraryState().gCurrentSongSel, 1);
    EXPECT_EQ (table.getSelectedRow(), 1);
}

TEST_F (SetListFixture, ClickingARowInTheTableLoadsItOnce)
{
    addSong ({ "s1_0301", "One" });
    addSong ({ "s2_0301", "Two" });
    // The model's owner is detached before the local owner is installed. It is detached again at
    // the end, because the owner is a local object that the model points to.
    model.setOwner (nullptr);

    // Forwards table selection changes to the set list the way the real owner would, so a click on
    // the table reaches the list through the model.
    struct Owner : SongListOwner
    {
        SetList& list;
        explicit Owner (SetList& l) : list (l) {}
        void actionCellPressed (SongListModel&, int) override {}
        void rowDoubleClicked (SongListModel&, int) override {}
        void rowMenuItemChosen (SongListModel&, int, int) override {}
        void setListSelectionChanged (int row) override { list.selectionChanged (row); }
        bool isInSetList (const juce::String&) override { return false; }
    } owner (list);
    model.setOwner (&owner);

    table.selectRow (0);
    list.selectNextRow();

    // Exactly two loads prove the table click loaded row 0 once and the next-song call loaded row
    // 1 once.
    EXPECT_EQ (host.loaded, juce::StringArray ({ "song_s1_0301.js", "song_s2_0301.js" }));
    model.setOwner (nullptr);
}

TEST_F (SetListFixture, NextAndPreviousWrapAround)
{
    for (auto id : { "a_0301", "b_0301", "c_0301" })
        addSong ({ id, id });

    struct Step { bool next; int expected; };
    list.selectRow (0);
    // Next from row 2 wraps to 0, and previous from 0 wraps to 2.
    for (auto step : { Step { true, 1 }, Step { true, 2 }, Step { true, 0 }, Step { false, 2 }, Step { false, 1 } })
    {
        step.next ? list.selectNextRow() : list.selectPreviousRow();
        EXPECT_EQ (table.getSelectedRow(), step.expected);
    }
    // Six loads: the first selection plus one for each of the five steps.
    EXPECT_EQ (host.loaded.size(), 6);
}

TEST_F (SetListFixture, PreviousWithNothingSelectedResetsTheSong)
{
    addSong ({ "a_0301", "A" });
    // Resets are counted from this point, so any reset during fixture setup is ignored.
    const int resetsBefore = host.resets;
    list.selectPreviousRow();
    EXPECT_TRUE (host.loaded.isEmpty());
    EXPECT_EQ (host.resets, resetsBefore + 1);
}

TEST_F (SetListFixture, ASongThatFailsToLoadLeavesOnlyItsRowAndTheUserIsTold)
{
    addSong ({ "a_0301", "Alpha" });
    addSong ({ "b_0301", "Broken" });
    addSong ({ "c_0301", "Charlie" });
    // Storing the three paths first lets the check below show the failed song's path being removed
    // from settings too.
    list.set_playlist();
    host.failingSongs.add ("song_b_0301.js");

    list.selectRow (1);

    // Only the broken row goes. The user gets a single alert quoting its title, no mix is restored
    // and the title falls back to no song.
    EXPECT_EQ (titles(), juce::StringArray ({ "Alpha", "Charlie" }));
    EXPECT_EQ (storedPaths().size(), 2);
    ASSERT_EQ (host.alerts.size(), 1);
    EXPECT_TRUE (host.alerts[0].contains ("\"Broken\""));
    EXPECT_TRUE (mix.restored.isEmpty());
    EXPECT_EQ (host.currentTitle, "No Song loaded");
}

TEST_F (SetListFixture, StoresAndRestoresThePaths)
{
    const auto a = addSong ({ "a_0301", "A" });
    const auto b = addSong ({ "b_0301", "B" });
    // set_playlist writes a length key and one indexed key per path, checked next on a reopened
    // file.
    list.set_playlist();

    auto stored = reopenSettings();
    EXPECT_EQ (stored->getIntValue ("playlist.length"), 2);
    EXPECT_EQ (stored->getValue ("playlist[0]"), a.getFullPathName());
    EXPECT_EQ (stored->getValue ("playlist[1]"), b.getFullPathName());

    // A second list on a fresh model and the reopened settings restores both rows. No question is
    // asked because both files exist.
    SongListModel restoredModel { setList };
    SetList restored { restoredModel, host, mix, downloader, current };
    restored.setSettings (stored.get());
    EXPECT_TRUE (restored.restoreAtStartup());
    EXPECT_EQ (restoredModel.getNumRecords(), 2);
    EXPECT_TRUE (host.questions.isEmpty());
}

TEST_F (SetListFixture, NothingStoredOrNoSettingsRestoresNothing)
{
    // Three ways to have nothing to restore: no playlist stored, a stored length of 0, and no
    // settings object at all.
    EXPECT_FALSE (list.restoreAtStartup());
    settings->setValue ("playlist.length", juce::var (0));
    EXPECT_FALSE (list.restoreAtStartup());
    list.setSettings (nullptr);
    EXPECT_FALSE (list.restoreAtStartup());
}

TEST_F (SetListFixture, RestoreSkipsAMissingMetadataFileSilentlyAndIgnoresStaleEntries)
{
    const auto a = writeSong (songs, { "a_0301", "A" });
    const auto b = writeSong (songs, { "b_0301", "B" });
    // The third path has no file, so restore drops it without asking.
    SetListStore::writePlaylist (*settings, { a.getFullPathName(), b.getFullPathName(),
                                              songs.getChildFile ("song_gone_0301.js").getFullPathName() });
    // An entry at index 3 lies past the stored length of 3, so restore ignores it even though its
    // file exists.
    settings->setValue ("playlist[3]", writeSong (songs, { "stale_0301", "Stale" }).getFullPathName());

    EXPECT_TRUE (list.restoreAtStartup());
    EXPECT_EQ (titles(), juce::StringArray ({ "A", "B" }));
    EXPECT_TRUE (host.questions.isEmpty());
}

TEST_F (SetListFixture, RestoreAsksAboutMissingMoviesInTheRightNumber)
{
    struct Case { int missing; const char* title; const char* message; };
    // Songs written with the last spec field false are missing here, and the question's wording
    // changes between one song and several.
    const Case cases[] {
        { 1, "The setlist contains  a song that is not on your hard drive",
             "Click 'download' to try to download it from the server; click 'clear' to clear the setlist" },
        { 2, "The setlist contains 2 songs that are not on your hard drive",
             "Click 'download' to try to download them from the server; click 'clear' to clear the setlist" },
    };
    for (const auto& c : cases)
    {
        // Each case starts from an empty list, cleared questions and download requests, and a
        // single answer of 1, which picks download.
        list.clearList();
        juce::StringArray paths { writeSong (songs, { "ok_0301", "Present" }).getFullPathName() };
        for (int i = 0; i < c.missing; ++i)
            paths.add (writeSong (songs, { "gone" + juce::String (i) + "_0301", "Gone", "A", "100", false }).getFullPathName());
        SetListStore::writePlaylist (*settings, paths);
        host.questions.clear();
        host.answers = { 1 };
        downloader.requests.clear();

        EXPECT_TRUE (list.restoreAtStartup());

        ASSERT_EQ (host.questions.size(), 1);
        EXPECT_EQ (host.questions[0], juce::String (c.title) + " | " + c.message);
        // One download request per missing song. The present song is row 0, so the first missing
        // song is row 1, requested for the set list with progress shown.
        ASSERT_EQ ((int) downloader.requests.size(), c.missing);
        EXPECT_FALSE (downloader.requests[0].isSongLibrary);
        EXPECT_TRUE (downloader.requests[0].showProgress);
        EXPECT_EQ (downloader.requests[0].row, 1);
    }
}

TEST_F (SetListFixture, ClearSetlistAnswerEmptiesTheStoredSetList)
{
    SetListStore::writePlaylist (*settings, { writeSong (songs, { "gone_0301", "Gone", "A", "100", false }).getFullPathName() });
    // Answer 0 picks clear: the rows go, an empty playlist is saved to disk, the song is unloaded
    // once and nothing is downloaded.
    host.answers = std::vector<int> { 0 };

    EXPECT_TRUE (list.restoreAtStartup());

    EXPECT_EQ (model.getNumRecords(), 0);
    EXPECT_EQ (reopenSettings()->getIntValue ("playlist.length", -1), 0);
    EXPECT_EQ (host.unloads, 1);
    EXPECT_TRUE (downloader.requests.empty());
}

TEST_F (SetListFixture, RemovingTheSelectedRowKeepsTheOthersAndLoadsTheNext)
{
    addSong ({ "a_0301", "A" });
    addSong ({ "b_0301", "B" });
    addSong ({ "c_0301", "C" });
    list.selectRow (1);
    // Loads are cleared after the selection, so only the load caused by the removal is counted.
    host.loaded.clear();

    // With B selected, removal leaves A and C. C moves up to row 1 and is loaded, after a single
    // unload.
    list.removeSelectedRow();

    EXPECT_EQ (titles(), juce::StringArray ({ "A", "C" }));
    EXPECT_EQ (storedPaths().size(), 2);
    EXPECT_EQ (host.loaded, juce::StringArray ("song_c_0301.js"));
    EXPECT_EQ (host.unloads, 1);
}

TEST_F (SetListFixture, RemovingTheOnlyRowEmptiesTheSetList)
{
    addSong ({ "a_0301", "A" });
    list.selectRow (0);

    list.removeSelectedRow();

    // With no row left, the title, total time and row count all show empty.
    EXPECT_EQ (model.getNumRecords(), 0);
    EXPECT_EQ (host.currentTitle, "No Song loaded");
    EXPECT_EQ (list.getTotalTimeLabel().getText(), "--:--");
}

TEST_F (SetListFixture, RemovingARowAboveTheLoadedSongKeepsThatSongSelected)
{
    addSong ({ "a_0301", "A" });
    addSong ({ "b_0301", "B" });
    addSong ({ "c_0301", "C" });
    list.selectRow (2);

    // Removing a row above the selected one shifts C from row 2 to row 1. The selection follows it
    // without loading C again.
    list.removeRow (0);

    EXPECT_EQ (titles(), juce::StringArray ({ "B", "C" }));
    EXPECT_EQ (table.getSelectedRow(), 1);
    EXPECT_EQ (host.loaded.size(), 1);
}

TEST_F (SetListFixture, ClearAsksFirst)
{
    addSong ({ "a_0301", "A" });
    // Answers are used in order: 0 declines the first clear and keeps the row, and 1 accepts the
    // second.
    host.answers = { 0, 1 };

    list.clearWithQuestion();
    EXPECT_EQ (model.getNumRecords(), 1);

    list.clearWithQuestion();
    EXPECT_EQ (model.getNumRecords(), 0);
    EXPECT_EQ (host.questions[1], "Are you sure ? | You are about to remove all songs from your set list.");
    EXPECT_EQ (reopenSettings()->getIntValue ("playlist.length", -1), 0);
}

TEST_F (SetListFixture, ReselectingLoadsTheSelectedSongAgain)
{
    addSong ({ "a_0301", "A" });
    addSong ({ "b_0301", "B" });
    list.selectRow (1);

    list.reselectCurrentRow();

    // Reselecting loads the same file a second time and leaves the table selection where it was.
    EXPECT_EQ (host.loaded, juce::StringArray ({ "song_b_0301.js", "song_b_0301.js" }));
    EXPECT_EQ (table.getSelectedRow(), 1);
}
