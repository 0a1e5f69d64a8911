/*
 * Runs real drag-and-drop between the library table and the set-list table inside an on-screen
 * window. Mouse events are fed through the window's peer, and the message loop is pumped after
 * each one. Each test writes song files, fills the library or the set list, drags along a path of
 * points in window coordinates, and then checks the set-list model, the selection and the playlist
 * stored in the settings file. X errors are silenced once the display is open, so that window
 * queries cannot end the process.
 */
#include <gtest/gtest.h>
#include "library/LibraryFixtures.h"
#include "library/SetListStore.h"
#include "library/SongLibrary.h"
#include "library/SongListSort.h"
#include "ui/SpringLoadedMenuButton.h"
#include <dlfcn.h>

namespace
{
    /** JUCE installs its X error handler only in a standalone app; without a window manager
        (bare Xvfb) a window's state query then ends the process. This handler ignores the error,
        as JUCE's own does. */
    void ignoreXErrors()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        // RTLD_NOLOAD gives a handle only if libX11 is already loaded; this is why the fixture
        // creates the Desktop first. The installed handler returns 0 for every error.
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
    }

    /** A window holding both song tables, as the main component does, driven by mouse events
        sent through its window peer. */
    struct TablesWindow : juce::Component, juce::DragAndDropContainer
    {
        // The two tables sit side by side with a 20 px gap: the library at x 0 to 560 and the set
        // list at x 580 to 1000.
        explicit TablesWindow (SongLibrary& lib)
        {
            addAndMakeVisible (lib.getLibraryTable());
            addAndMakeVisible (lib.getSetListTable());
            setSize (1000, 400);
            lib.getLibraryTable().setBounds (0, 0, 560, 400);
            lib.getSetListTable().setBounds (580, 0, 420, 400);
        }
    };

    struct DragAndDropTest : SongLibraryTest
    {
        // Members are initialised in declaration order, so both table references are bound before
        // the window adds those tables as children. lib comes from the base fixture, which is
        // built first.
        SongListTable& libraryTable = lib.getLibraryTable();
        SongListTable& setListTable = lib.getSetListTable();
        TablesWindow window { lib };
        // Each send adds 20 ms, so event timestamps always increase.
        juce::int64 eventTime = juce::Time::currentTimeMillis();

        DragAndDropTest()
        {
            juce::Desktop::getInstance();   // opens the display, which loads the X library
            ignoreXErrors();
            window.addToDesktop (0);
            window.setTopLeftPosition (20, 20);
            window.setVisible (true);
            // Gives the window time to appear before any mouse event is sent.
            pump (100);
        }

        ~DragAndDropTest() override
        {
            // The drag image fades out through a window of its own: end that while the display is open.
            juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
            window.removeFromDesktop();
        }

        static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        void send (juce::Point<float> at, bool buttonDown)
        {
            const auto mods = buttonDown ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
            // The position is in the window's own coordinates, because the event goes in through
            // its peer.
            window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                                juce::MouseInputSource::defaultPressure, 0.0f, eventTime += 20);
            // Every event is followed by a short pump so the drag machinery handles it before the
            // next one.
            pump (10);
        }

        juce::Point<float> centreOfRow (SongListTable& table, int row)
        {
            const auto rowArea = table.getRowPosition (row, true);
            // The point is 60 px in from the row's left edge and halfway down the row, converted
            // into window coordinates.
            return window.getLocalPoint (&table, rowArea.getCentre().withX (rowArea.getX() + 60)).toFloat();
        }

        juce::Point<float> topOfRow (SongListTable& table, int row)
        {
            const auto rowArea = table.getRowPosition (row, true);
            // The point is 3 px below the row's top edge, so a drop there counts as above that row
            // rather than on it.
            return window.getLocalPoint (&table, rowArea.getTopLeft().translated (60, 3)).toFloat();
        }

        /** Presses on the first point, moves in steps through the others, pausing at each,
            and lets go at the last. */
        void drag (std::initializer_list<juce::Point<float>> path)
        {
            auto from = *path.begin();
            // The mouse first moves there with no button held, then presses.
            send (from, false);
            send (from, true);
            // In the first pass, from equals the first point, so its ten steps stay in place and
            // hold the press still before any movement.
            for (auto to : path)
            {
                for (int step = 1; step <= 10; ++step)
                    send (from + (to - from) * ((float) step / 10.0f), true);
                pump (50);
                from = to;
            }
            send (from, false);
            pump (50);
        }

        void drag (juce::Point<float> from, juce::Point<float> to) { drag ({ from, to }); }

        juce::StringArray column (int columnId)
        {
            juce::StringArray texts;
            // Reads the set-list model's cell texts in row order.
            for (int row = 0; row < lib.getSetListModel().getNumRecords(); ++row)
                texts.add (lib.getSetListModel().cellText (row, columnId));
            return texts;
        }
    };
}

TEST_F (DragAndDropTest, ALibraryRowDroppedOnTheSetListIsAppendedAndSavedAtOnce)
{
    // The set list starts with "First". "Dragged" is written only to the library folder, with an
    // extra field of "123.4".
    lib.getSetList().addSong (writeSong (songs, { "first_0301", "First" }).getFullPathName());
    writeSong (songs, { "dragged_0301", "Dragged", "Mover", "123.4" });
    lib.initSongLib();
    const int libraryRow = lib.getLibraryModel().findTitleStartingWith ("Dragged");
    ASSERT_GE (libraryRow, 0);

    // Dropped above the first row: a library row still goes to the end.
    drag (centreOfRow (libraryTable, libraryRow), topOfRow (setListTable, 0));

    ASSERT_EQ (lib.getSetListModel().getNumRecords(), 2);
    EXPECT_EQ (column (SongListSort::titleColumn), juce::StringArray ({ "First", "Dragged" }));
    EXPECT_EQ (lib.getSetListModel().getRow (1).songStatus, statusDownloaded);
    // After the drop, the appended song becomes the current row, and the drop indicator row is
    // cleared back to -1.
    EXPECT_EQ (lib.getSetListModel().getCurrentRow(), 1);
    EXPECT_EQ (lib.getSetListModel().getDropRow(), -1);

    // Reads the settings file directly to show that the playlist was saved as soon as the drop
    // happened.
    juce::PropertiesFile stored (settingsFile, SettingsStore::options());
    const auto storedPaths = SetListStore::readPlaylist (stored);
    ASSERT_EQ (storedPaths.size(), 2);
    EXPECT_EQ (storedPaths[0], songs.getChildFile ("song_first_0301.js").getFullPathName());
    EXPECT_EQ (storedPaths[1], songs.getChildFile ("song_dragged_0301.js").getFullPathName());
    EXPECT_EQ (lib.getSetList().getTotalTimeLabel().getText(), "05:23");
}

// The library view does not show the set list: a row dragged over the "Player" button
// opens the view that does, and is dropped there.
TEST_F (DragAndDropTest, ARowDraggedOverTheSpringLoadedButtonReachesAHiddenSetList)
{
    writeSong (songs, { "dragged_0301", "Dragged" });
    lib.initSongLib();
    SpringLoadedMenuButton player ("player button", "Player");
    // The onClick below swaps which table is visible, standing in for the view change a real
    // Player button makes.
    player.setClickingTogglesState (true);
    int clicks = 0;
    player.onClick = [&]
    {
        ++clicks;
        libraryTable.setVisible (false);
        setListTable.setVisible (true);
    };
    window.addAndMakeVisible (player);
    player.setBounds (580, 0, 100, 40);
    setListTable.setVisible (false);

    const auto overButton = window.getLocalPoint (&player, player.getLocalBounds().getCentre()).toFloat();
    // The path hovers over the button long enough for it to click, then moves 120 px down. With
    // the button's centre at (630, 20), that gives (630, 140), which is inside the now-visible set
    // list.
    drag ({ centreOfRow (libraryTable, 0), overButton, overButton.translated (0, 120) });

    EXPECT_EQ (clicks, 1);
    ASSERT_EQ (lib.getSetListModel().getNumRecords(), 1);
    EXPECT_EQ (column (SongListSort::titleColumn), juce::StringArray ({ "Dragged" }));

    // A drop on the button itself adds nothing, and the button does not click again.
    drag ({ centreOfRow (setListTable, 0), overButton });
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (lib.getSetListModel().getNumRecords(), 1);
    window.removeChildComponent (&player);
}

TEST_F (DragAndDropTest, TheThirdSetListRowDraggedAboveTheFirstMovesToTheTopInEveryColumn)
{
    const SongSpec specs[] { { "one_0301", "One", "Artist 1", "100" },
                             { "two_0301", "Two", "Artist 2", "200" },
                             { "three_0301", "Three", "Artist 3", "300" } };
    for (const auto& spec : specs)
        lib.getSetList().addSong (writeSong (songs, spec).getFullPathName());
    // Row 2 is marked as playing, so the test can show that the status travels with the row.
    lib.getSetListModel().setSongStatus (2, statusPlaying);
    lib.getSetList().set_playlist();

    drag (centreOfRow (setListTable, 2), topOfRow (setListTable, 0));

    EXPECT_EQ (column (SongListSort::titleColumn), juce::StringArray ({ "Three", "One", "Two" }));
    EXPECT_EQ (column (SongListSort::artistColumn), juce::StringArray ({ "Artist 3", "Artist 1", "Artist 2" }));
    // The durations given as "100", "200" and "300" seconds show as mm:ss; for example, 300
    // becomes 05:00 and 100 becomes 01:40.
    EXPECT_EQ (column (SongListSort::timeColumn), juce::StringArray ({ "05:00", "01:40", "03:20" }));
    EXPECT_EQ (column (SongListSort::songIdColumn), juce::StringArray ({ "three_0301", "one_0301", "two_0301" }));
    EXPECT_EQ (lib.getSetListModel().getRow (0).songStatus, statusPlaying);
    EXPECT_TRUE (lib.getSetListModel().getRow (0).songPath.endsWith ("song_three_0301.js"));

    // The moved song stays selected, and the stored order follows the table.
    EXPECT_EQ (setListTable.getSelectedRow(), 0);
    // The global library selection follows the moved row to index 0.
    EXPECT_EQ (libraryState().gCurrentSongSel, 0);
    juce::PropertiesFile stored (settingsFile, SettingsStore::options());
    EXPECT_TRUE (SetListStore::readPlaylist (stored)[0].endsWith ("song_three_0301.js"));
}

TEST_F (DragAndDropTest, AFirstRowDraggedBelowTheSecondLandsBetweenTheSecondAndThird)
{
    for (auto id : { "a_0301", "b_0301", "c_0301" })
        lib.getSetList().addSong (writeSong (songs, { id, juce::String (id).substring (0, 1).toUpperCase() }).getFullPathName());

    // The drop lands between B and C. Once A is taken out of row 0, the order is B, A, C, and A
    // stays selected at row 1.
    drag (centreOfRow (setListTable, 0), topOfRow (setListTable, 2));

    EXPECT_EQ (column (SongListSort::titleColumn), juce::StringArray ({ "B", "A", "C" }));
    EXPECT_EQ (setListTable.getSelectedRow(), 1);
}

TEST_F (DragAndDropTest, DraggingOntoTheLibraryDoesNothing)
{
    lib.getSetList().addSong (writeSong (songs, { "one_0301", "One" }).getFullPathName());
    writeSong (songs, { "lib_0301", "Lib" });
    lib.initSongLib();
    const int before = lib.getLibraryModel().getNumRecords();

    drag (centreOfRow (setListTable, 0), centreOfRow (libraryTable, 0));

    // The library is not a drop target, so both tables keep their row counts.
    EXPECT_EQ (lib.getLibraryModel().getNumRecords(), before);
    EXPECT_EQ (lib.getSetListModel().getNumRecords(), 1);
}
