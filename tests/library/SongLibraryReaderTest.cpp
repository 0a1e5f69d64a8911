/*
 * Tests SongLibraryReader::initSongLib, which fills a library model from song files written
 * locally and from a copy of the remote song list stored beside them. The cases cover how the two
 * sources merge into one row per song. A local file wins over its remote entry. An id ending _0401
 * replaces the same stem ending _0301. A missing or unreadable list copy leaves only local songs.
 * Filling again replaces the rows and sorts them by title.
 */
#include "LibraryFixtures.h"
#include "library/SongLibraryReader.h"

namespace
{
    struct LibraryFillTest : LibraryTest
    {
        // The model under test, over the library list.
        SongListModel library { libraryList };

        void fill() { SongLibraryReader::initSongLib (library); }

        // Counts rows with an id, so a test can see whether a song was listed twice or dropped.
        int rowsWithId (const juce::String& songId) const
        {
            int n = 0;
            for (int row = 0; row < library.getNumRecords(); ++row)
                n += library.getRow (row).songId == songId ? 1 : 0;
            return n;
        }

        // Throws when no row has the title, so a missing row fails the test with a message instead
        // of reading a wrong row.
        const SongRecord& rowWithTitle (const juce::String& title) const
        {
            for (int row = 0; row < library.getNumRecords(); ++row)
                if (library.getRow (row).songName == title)
                    return library.getRow (row);
            throw std::runtime_error ("no row titled " + title.toStdString());
        }
    };
}

TEST_F (LibraryFillTest, RemoteSongWithLocalFileIsListedOnceAsDownloaded)
{
    // Local and remote titles differ here so the test can tell which source the row came from.
    const auto local = writeSong (songs, { "sqzm0100_0301", "Local Title" });
    writeSongListCopy (songs, { remoteEntry ("sqzm0100_0301", "Remote Title") });

    fill();

    ASSERT_EQ (library.getNumRecords(), 1);
    EXPECT_EQ (library.getRow (0).songStatus, statusDownloaded);
    EXPECT_EQ (library.getRow (0).songPath, local.getFullPathName());
    // The local file's path and title win over the remote entry.
    EXPECT_EQ (library.getRow (0).songName, "Local Title");
}

TEST_F (LibraryFillTest, AacRemoteSongWithLocalWavVersionIsListedOnceAsTheWavVersion)
{
    const auto wav = writeSong (songs, { "sqzm0101_0401", "Converted" });
    // The remote entry ends _0301 and the local file ends _0401. The single row takes the local
    // _0401 id and path.
    writeSongListCopy (songs, { remoteEntry ("sqzm0101_0301", "Converted") });

    fill();

    ASSERT_EQ (library.getNumRecords(), 1);
    EXPECT_EQ (library.getRow (0).songId, "sqzm0101_0401");
    EXPECT_EQ (library.getRow (0).songPath, wav.getFullPathName());
    EXPECT_EQ (library.getRow (0).songStatus, statusDownloaded);
}

TEST_F (LibraryFillTest, LocalAacNextToItsWavVersionIsListedOnceAsWav)
{
    writeSong (songs, { "imp0005_0301", "Imported" });
    writeSong (songs, { "imp0005_0401", "Imported" });

    fill();

    ASSERT_EQ (library.getNumRecords(), 1);
    EXPECT_EQ (library.getRow (0).songId, "imp0005_0401");
}

TEST_F (LibraryFillTest, AacRemoteSongHeldBothWaysIsListedOnceAsWav)
{
    // Both local forms plus the remote _0301 entry leave no _0301 row at all.
    writeSong (songs, { "sqzm0102_0301", "Both" });
    writeSong (songs, { "sqzm0102_0401", "Both" });
    writeSongListCopy (songs, { remoteEntry ("sqzm0102_0301", "Both") });

    fill();

    EXPECT_EQ (rowsWithId ("sqzm0102_0301"), 0);
    EXPECT_EQ (rowsWithId ("sqzm0102_0401"), 1);
}

TEST_F (LibraryFillTest, WavRemoteSongWithItsLocalFileIsStillListed)
{
    // When the remote id itself ends _0401, the song still shows once, as downloaded.
    writeSong (songs, { "sqzm0103_0401", "Wav Remote" });
    writeSongListCopy (songs, { remoteEntry ("sqzm0103_0401", "Wav Remote") });

    fill();

    ASSERT_EQ (rowsWithId ("sqzm0103_0401"), 1);
    EXPECT_EQ (rowWithTitle ("Wav Remote").songStatus, statusDownloaded);
}

TEST_F (LibraryFillTest, LocalOnlySongIsListedAsDownloadedAndRemoteOnlyAsRemote)
{
    writeSong (songs, { "imp0001_0301", "Only Here" });
    writeSongListCopy (songs, { remoteEntry ("sqzm0104_0301", "Only There") });

    fill();

    ASSERT_EQ (library.getNumRecords(), 2);
    EXPECT_EQ (rowWithTitle ("Only Here").songStatus, statusDownloaded);
    EXPECT_EQ (rowWithTitle ("Only There").songStatus, statusRemote);
    // A remote-only row keeps the list copy's relative path rather than a local file path.
    EXPECT_EQ (rowWithTitle ("Only There").songPath, "songs/sqzm0104_0301.qzm");
}

TEST_F (LibraryFillTest, MissingOrBrokenListCopyGivesOnlyLocalSongs)
{
    writeSong (songs, { "imp0002_0301", "Mine" });

    // The first case writes no file, so the list copy is absent. The second is not JSON. The third
    // is JSON without a song list. Each leaves the one local song.
    for (auto listText : { juce::String(), juce::String ("not json"), juce::String ("{\"a\": 1}") })
    {
        if (listText.isNotEmpty())
            songs.getChildFile (songListState().gCurrentSongListFilename).replaceWithText (listText);
        fill();
        ASSERT_EQ (library.getNumRecords(), 1) << listText;
        EXPECT_EQ (library.getRow (0).songName, "Mine");
    }
}

TEST_F (LibraryFillTest, FillingAgainReplacesTheRowsAndSortsByTitle)
{
    writeSong (songs, { "imp0003_0301", "Zebra" });
    writeSong (songs, { "imp0004_0301", "Apple" });
    writeSongListCopy (songs, { remoteEntry ("sqzm0105_0301", "Mango") });

    fill();
    // A second fill replaces the rows, giving 3 not 6, sorted by title with the remote Mango
    // between the two local songs.
    fill();

    ASSERT_EQ (library.getNumRecords(), 3);
    EXPECT_EQ (library.getRow (0).songName, "Apple");
    EXPECT_EQ (library.getRow (1).songName, "Mango");
    EXPECT_EQ (library.getRow (2).songName, "Zebra");
}
