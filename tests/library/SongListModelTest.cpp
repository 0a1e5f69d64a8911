/*
 * Tests SongListModel's sorting, title searches, cell text, free-song and access rules, file
 * checks, drag descriptions and row menus, plus the status column's face and label table. The song
 * helper derives each record's id, path and stem name from its title, so a test can tell whether
 * sorting moved every field together. ModelTest gives each test a library-list model filled
 * through add in the order given. Tests read the model's current order through titles, which walks
 * getRow across getNumRecords.
 */
#include "LibraryFixtures.h"
#include "library/SongListSort.h"
#include "library/SongListModel.h"
#include "library/SongStatusColumnComponent.h"

namespace
{
    // Title "a" gives id "a_id", path "songs/a.qzm" and stem "a stem". The artist defaults to "-"
    // and the status to statusRemote.
    SongRecord song (const juce::String& title, const juce::String& artist = "-", int status = statusRemote)
    {
        SongRecord r;
        r.songName = title;
        r.songArtist = artist;
        r.songId = title + "_id";
        r.songPath = "songs/" + title + ".qzm";
        r.songStatus = status;
        r.stemNames = { title + " stem" };
        return r;
    }

    // Collects names in the model's present row order, which is how every sort and search test
    // observes ordering.
    juce::StringArray titles (const SongListModel& model)
    {
        juce::StringArray t;
        for (int row = 0; row < model.getNumRecords(); ++row)
            t.add (model.getRow (row).songName);
        return t;
    }

    struct ModelTest : LibraryTest
    {
        // Built for the library list type. Set-list behaviour needs its own model built on
        // setList, as later tests do.
        SongListModel library { libraryList };

        void add (std::initializer_list<SongRecord> records)
        {
            for (const auto& r : records)
                library.appendRecord (r);
        }
    };
}

TEST_F (ModelTest, SortsArtistsIgnoringALeadingThe)
{
    // Ascending by artist gives Abba, The Beatles (compared as "Beatles"), Queen, Them. "Them"
    // keeps its whole name because only a leading "The" word is set aside, so it lands after
    // Queen.
    add ({ song ("a", "Queen"), song ("b", "The Beatles"), song ("c", "Abba"), song ("d", "Them") });
    library.sortOrderChanged (SongListSort::artistColumn, true);
    EXPECT_EQ (titles (library), juce::StringArray ({ "c", "b", "a", "d" }));
}

TEST_F (ModelTest, SortsTitlesByCharacterCode)
{
    add ({ song ("apple"), song ("Zoo"), song ("Apple"), song ("banana") });
    library.sortOrderChanged (SongListSort::titleColumn, true);
    // By character code every capital comes before every small letter: "Apple" < "Zoo" < "apple" <
    // "banana".
    EXPECT_EQ (titles (library), juce::StringArray ({ "Apple", "Zoo", "apple", "banana" }));

    library.sortOrderChanged (SongListSort::titleColumn, false);
    // Descending is the exact reverse of the ascending order above.
    EXPECT_EQ (titles (library), juce::StringArray ({ "banana", "apple", "Zoo", "Apple" }));
}

TEST_F (ModelTest, SortsStatusesAsNumbersAndKeepsEveryFieldWithItsRow)
{
    // Statuses 3, 1 and 2 sort as numbers to y(1), z(2), x(3).
    add ({ song ("x", "-", 3), song ("y", "-", 1), song ("z", "-", 2) });
    library.sortOrderChanged (SongListSort::statusColumn, true);
    EXPECT_EQ (titles (library), juce::StringArray ({ "y", "z", "x" }));
    // Each row's id and stem name must still match its title, so no field was left behind by the
    // sort.
    for (int row = 0; row < 3; ++row)
    {
        const auto& r = library.getRow (row);
        EXPECT_EQ (r.songId, r.songName + "_id");
        EXPECT_EQ (r.stemNames, juce::StringArray (r.songName + " stem"));
    }
}

TEST_F (ModelTest, SetListAndColumnZeroNeverSort)
{
    SongListModel setListModel { setList };
    for (auto t : { "b", "a", "c" })
    {
        setListModel.appendRecord (song (t));
        library.appendRecord (song (t));
    }
    // A set-list model keeps its order even when asked to sort by a real column.
    setListModel.sortOrderChanged (SongListSort::titleColumn, true);
    // Column id 0 is ignored by the library model as well.
    library.sortOrderChanged (0, true);
    EXPECT_EQ (titles (setListModel), juce::StringArray ({ "b", "a", "c" }));
    EXPECT_EQ (titles (library), juce::StringArray ({ "b", "a", "c" }));
}

TEST_F (ModelTest, LetterFindsOnlyCapitalStartsInTheCurrentOrder)
{
    add ({ song ("beta"), song ("Bravo"), song ("Alpha") });
    // "beta" at row 0 is skipped because its first letter is small. The match is case-sensitive
    // and returns "Bravo" at row 1.
    EXPECT_EQ (library.findTitleStartingWith ("B"), 1);
    EXPECT_EQ (library.findTitleStartingWith ("A"), 2);
    EXPECT_EQ (library.findTitleStartingWith ("C"), -1);
    library.appendRecord (song ("bravo"));
    library.sortOrderChanged (SongListSort::titleColumn, true);
    // After a title sort the order is Alpha, Bravo, beta, bravo, so "B" still finds row 1. The
    // search follows the current order, not insertion order.
    EXPECT_EQ (library.findTitleStartingWith ("B"), 1);
}

TEST_F (ModelTest, SearchIgnoresCaseOnBothSides)
{
    add ({ song ("Hotel California"), song ("Highway to Hell") });
    struct Case { const char* typed; int row; };
    // Matching ignores case on both sides. "h" is in both titles and yields the first row, 0. An
    // empty string matches the first row of a non-empty list, and "xyz" gives -1.
    for (auto c : { Case { "HELL", 1 }, Case { "cali", 0 }, Case { "h", 0 }, Case { "", 0 }, Case { "xyz", -1 } })
        EXPECT_EQ (library.findTitleContaining (c.typed), c.row) << c.typed;

    SongListModel empty { libraryList };
    // With no rows, even the empty string finds nothing.
    EXPECT_EQ (empty.findTitleContaining (""), -1);
}

TEST_F (ModelTest, CellsShowTheirFieldsAndABangBeyondTheRows)
{
    auto r = song ("Title");
    r.key = "Am";
    r.time = "04:05";
    r.songGenre = "Pop";
    r.songDecade = "90s";
    add ({ r });
    EXPECT_EQ (library.cellText (0, SongListSort::titleColumn), "Title");
    EXPECT_EQ (library.cellText (0, SongListSort::keyColumn), "Am");
    EXPECT_EQ (library.cellText (0, SongListSort::timeColumn), "04:05");
    EXPECT_EQ (library.cellText (0, SongListSort::genreColumn), "Pop");
    EXPECT_EQ (library.cellText (0, SongListSort::decadeColumn), "90s");
    EXPECT_EQ (library.cellText (0, SongListSort::songIdColumn), "Title_id");
    // A row past the end yields "!" instead of failing.
    EXPECT_EQ (library.cellText (1, SongListSort::titleColumn), "!");
}

TEST_F (ModelTest, FreeSongIsFoundSkippingEarlierMatches)
{
    auto aac = song ("Free AAC");
    aac.songId = "sqzm0089_0301";
    auto wav = song ("Free WAV");
    wav.songId = "sqzm0089_0401";
    add ({ song ("Other"), aac, wav });
    // The search starts after the row given. From row 1 it returns 2 even though row 1 is itself
    // free, and from the last free row it returns -1.
    EXPECT_EQ (library.findFreeSong (0), 1);
    EXPECT_EQ (library.findFreeSong (1), 2);
    EXPECT_EQ (library.findFreeSong (2), -1);
}

TEST_F (ModelTest, AccessRuleAllowsFreeSongsAndSubscribers)
{
    struct Case { const char* id; int level; bool allowed; };
    for (auto c : { Case { "sqzm0089_0301", -1, true }, Case { "sqzm0089_0401", -1, true }, Case { "sqzm0001_0301", -1, false },
                    Case { "sqzm0001_0301", 0, false }, Case { "sqzm0001_0301", 1, true }, Case { "sqzm0001_0301", 99, true } })
    {
        // isSongAllowed is static and reads the level from the shared user state, so each case
        // sets it first. Ids starting "sqzm0089" pass even at level -1. Other ids need level 1 or
        // more.
        userState().gUserLevel = c.level;
        EXPECT_EQ (SongListModel::isSongAllowed (c.id), c.allowed) << c.id << " level " << c.level;
    }
}

TEST_F (ModelTest, SongFilesExistOnlyForMetadataPaths)
{
    auto local = song ("Local");
    local.songPath = "/music/song_x_0301.js";
    add ({ song ("Remote"), local });
    // Only a row whose path is a .js file counts. The .qzm path and the row past the end both give
    // false.
    EXPECT_FALSE (library.songFilesExist (0));
    EXPECT_TRUE (library.songFilesExist (1));
    EXPECT_FALSE (library.songFilesExist (2));
}

TEST_F (ModelTest, FindsRowsByMetadataFileName)
{
    auto local = song ("Local");
    local.songPath = "/music/song_x_0301.js";
    add ({ song ("Remote"), local });
    // Rows are matched by file name alone: a different directory still finds row 1.
    EXPECT_EQ (library.findSongPath ("/elsewhere/song_x_0301.js"), 1);
    EXPECT_EQ (library.findSongPath ("songs/Remote.qzm"), 0);
    EXPECT_EQ (library.findSongPath ("song_y_0301.js"), -1);
}

TEST_F (ModelTest, DragDescriptionIsTheFirstSelectedRow)
{
    juce::SparseSet<int> rows;
    // An empty selection yields a void var. Otherwise the description is the first selected row,
    // here 3 from the range [3, 5).
    EXPECT_TRUE (library.getDragSourceDescription (rows).isVoid());
    rows.addRange ({ 3, 5 });
    EXPECT_EQ ((int) library.getDragSourceDescription (rows), 3);
}

TEST_F (ModelTest, RowMenusHoldTheirItems)
{
    SongListModel setListModel { setList };
    // The library menu has one item and the set-list menu four, read below in order.
    EXPECT_EQ (library.rowMenu().getNumItems(), 1);
    EXPECT_EQ (setListModel.rowMenu().getNumItems(), 4);

    const auto menu = setListModel.rowMenu();
    juce::PopupMenu::MenuItemIterator it (menu);
    juce::StringArray texts;
    while (it.next())
        texts.add (it.getItem().text);
    EXPECT_EQ (texts, juce::StringArray ({ "Delete Song Files", "Remove From Playlist", "Convert Song to WAV", "Segue Into Next Song" }));
}

TEST (SongStatusColumnLook, LabelsAndFacesFollowTheStatus)
{
    using Look = SongStatusColumnComponent;
    struct Case { int listType, status; bool inSetList, selected; const char* face; const char* label; };
    const Case cases[] {
        { libraryList, 1, false, false, "cell_download", "Download" },
        { libraryList, 2, false, false, "cell_add", "Add to set list" },
        { libraryList, 2, true, false, "cell_view", "View" },
        { libraryList, 3, false, false, "cell_downloading", "Downloading..." },
        { setList, 4, false, true, "cell_play", "" },
        { setList, 4, false, false, "cell_delete", "" },
        { setList, 5, false, true, "cell_pause", "" },
    };
    for (const auto& c : cases)
    {
        // lookFor picks a face and label from list type, status, set-list membership and
        // selection. Library rows carry labels, and status 2 already in the set list shows View
        // instead of Add. Set-list rows have empty labels, and selection switches status 4 from
        // delete to play.
        const auto look = Look::lookFor (c.listType, c.status, c.inSetList, c.selected);
        EXPECT_EQ (look.face, c.face) << c.listType << "/" << c.status;
        EXPECT_EQ (look.label, c.label) << c.listType << "/" << c.status;
    }
}
