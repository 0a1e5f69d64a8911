/*
 * Tests how SetListStore and SetList save and open set list files. A song key is taken from a
 * metadata or movie path. Saving writes the list's paths together with the settings entries of its
 * songs only. Opening restores the songs and their mixes, keeps paths inside the songs folder and
 * copies no other settings. Files that are not property files, that the XML parser would not
 * finish, that are oversized, compressed or binary, and lengths larger than the stored entries,
 * all open no songs beyond those actually present.
 */
#include "LibraryFixtures.h"
#include "library/SetList.h"
#include "library/SetListStore.h"
#include "library/SongListTable.h"
#include "support/XmlParserHangs.h"

TEST (SetListSongKey, IsTheMetadataOrMovieFileNameWithoutPrefixAndExtension)
{
    struct Case { const char* path; const char* key; };
    // The key is the file name without folder, "song_" prefix or extension. Underscores inside the
    // name are kept.
    for (auto c : { Case { "/home/u/Music/QuorvaneMusic/song_sqzm0089_0301.js", "sqzm0089_0301" },
                    Case { "songs/sqzm0089_0301.qzm", "sqzm0089_0301" },
                    Case { "C:\\Music\\song_ab_0401.js", "ab_0401" },
                    Case { "/x/song_longer_name0001_0301.js", "longer_name0001_0301" } })
        EXPECT_EQ (SetListStore::songKeyForPath (c.path), c.key) << c.path;
}

namespace
{
    struct SetListFileTest : SetListBase
    {
        juce::File setListFile = home.path().getChildFile ("gig.qzmsl");

        SetListFileTest()
        {
            list.addSong (writeSong (songs, { "sqzm0001_0301", "First" }).getFullPathName());
            list.addSong (writeSong (songs, { "sqzm0002_0301", "Second" }).getFullPathName());
            // The entries are mix settings for both listed songs and for song 0003, which is not
            // in the list, plus one unrelated key. Only the first two songs' entries belong in a
            // saved file.
            settings->setValue ("songVol_sqzm0001_0301", 55);
            settings->setValue ("muteVals_sqzm0001_0301[2]", 1);
            settings->setValue ("songRate_sqzm0002_0301", 1.1);
            settings->setValue ("songVol_sqzm0003_0301", 10);
            settings->setValue ("tavo_username", "someone");
        }
    };
}

TEST_F (SetListFileTest, HoldsBothPathsAndEveryEntryOfEitherSong)
{
    ASSERT_TRUE (list.saveToFile (setListFile));

    juce::PropertiesFile written (setListFile, SettingsStore::options());
    EXPECT_EQ (written.getIntValue ("playlist.length"), 2);
    EXPECT_EQ (written.getValue ("playlist[0]"), model.getRow (0).songPath);
    EXPECT_EQ (written.getValue ("playlist[1]"), model.getRow (1).songPath);
    EXPECT_EQ (written.getIntValue ("songVol_sqzm0001_0301"), 55);
    // Indexed keys such as "muteVals_<key>[2]" are carried over as well, since they start with the
    // song's key.
    EXPECT_EQ (written.getIntValue ("muteVals_sqzm0001_0301[2]"), 1);
    EXPECT_DOUBLE_EQ (written.getDoubleValue ("songRate_sqzm0002_0301"), 1.1);
    EXPECT_FALSE (written.containsKey ("songVol_sqzm0003_0301"));
    EXPECT_FALSE (written.containsKey ("tavo_username"));
}

TEST_F (SetListFileTest, SavingOverAnOldFileReplacesIt)
{
    {
        juce::PropertiesFile old (setListFile, SettingsStore::options());
        old.setValue ("songVol_old_0301", 3);
        old.setValue ("playlist[5]", "stale");
        old.save();
    }
    ASSERT_TRUE (list.saveToFile (setListFile));
    juce::PropertiesFile written (setListFile, SettingsStore::options());
    // Saving rewrites the whole file, so stale keys from an earlier file and a playlist entry past
    // the new length are both gone.
    EXPECT_FALSE (written.containsKey ("songVol_old_0301"));
    EXPECT_FALSE (written.containsKey ("playlist[5]"));
}

TEST_F (SetListFileTest, ReadingItBackRestoresTheSongsAndTheirMixes)
{
    ASSERT_TRUE (list.saveToFile (setListFile));
    list.clearList();
    settings->removeValue ("songVol_sqzm0001_0301");
    settings->removeValue ("songRate_sqzm0002_0301");

    // Opening copies the file's mix entries back into the settings, which were removed above. Only
    // the first song is loaded into the player.
    ASSERT_TRUE (list.openFile (setListFile));

    ASSERT_EQ (model.getNumRecords(), 2);
    EXPECT_EQ (model.getRow (0).songName, "First");
    EXPECT_EQ (model.getRow (1).songName, "Second");
    EXPECT_EQ (settings->getIntValue ("songVol_sqzm0001_0301"), 55);
    EXPECT_DOUBLE_EQ (settings->getDoubleValue ("songRate_sqzm0002_0301"), 1.1);
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 2);
    EXPECT_EQ (host.loaded, juce::StringArray ("song_sqzm0001_0301.js"));
    // Each SongSpec defaults to a length of 200 s, so the total is 2 × 200 = 400 s, shown as
    // 06:40.
    EXPECT_EQ (list.getTotalTimeLabel().getText(), "06:40");
}

TEST_F (SetListFileTest, AFileFromElsewhereCannotLeaveTheSongsFolderOrTouchOtherSettings)
{
    {
        juce::PropertiesFile foreign (setListFile, SettingsStore::options());
        SetListStore::writePlaylist (foreign, { "/somewhere/else/song_sqzm0001_0301.js", "../../etc/passwd",
                                                "/other/song_notthere_0301.js" });
        foreign.setValue ("tavo_username", "intruder");
        foreign.setValue ("songVol_sqzm0001_0301", 70);
        foreign.save();
    }

    // As the results show, the path from another folder is matched by file name to the copy in the
    // songs folder. The path that climbs out with ".." and the song that does not exist are
    // dropped. The song's own mix entry (70) is copied, but the unrelated key is not.
    ASSERT_TRUE (list.openFile (setListFile));

    ASSERT_EQ (model.getNumRecords(), 1);
    EXPECT_EQ (model.getRow (0).songPath, songs.getChildFile ("song_sqzm0001_0301.js").getFullPathName());
    EXPECT_EQ (settings->getValue ("tavo_username"), "someone");
    EXPECT_EQ (settings->getIntValue ("songVol_sqzm0001_0301"), 70);
    ASSERT_EQ (host.alerts.size(), 1);
    EXPECT_TRUE (host.alerts[0].startsWith ("Some songs of the setlist are missing"));
}

TEST_F (SetListFileTest, AFileWithoutASetListChangesNothing)
{
    home.path().getChildFile ("empty.qzmsl").replaceWithText ("nothing");
    // Text that is not a properties file opens nothing, leaves the list as it was and raises one
    // alert.
    EXPECT_FALSE (list.openFile (home.path().getChildFile ("empty.qzmsl")));
    EXPECT_EQ (model.getNumRecords(), 2);
    EXPECT_EQ (host.alerts.size(), 1);
}

TEST_F (SetListFileTest, AFileWhoseXmlTheFrameworkWouldNotFinishHoldsNoSetList)
{
    // A mix value the settings would parse as XML when they save it, in the form the program writes.
    juce::PropertySet hostile;
    SetListStore::writePlaylist (hostile, { "song_sqzm0001_0301.js" });
    // A mix value holding XML text, which the settings would parse when they save it.
    hostile.setValue ("songVol_sqzm0001_0301", "<a><?x?>b</a>");
    const auto valueFile = home.path().getChildFile ("value.qzmsl");
    ASSERT_TRUE (valueFile.replaceWithText (hostile.createXml ("PROPERTIES")->toString()));

    for (const auto& [name, bytes] : { std::pair { "hang_1.qzmsl", xmlParserHangFinding (1) },
                                       std::pair { "hang_2.qzmsl", xmlParserHangFinding (2) } })
        ASSERT_TRUE (home.path().getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize()));

    for (const auto* name : { "hang_1.qzmsl", "hang_2.qzmsl", "value.qzmsl" })
    {
        const auto file = home.path().getChildFile (name);
        // readSetListFile yields no paths for these files, and openFile refuses them, leaving the
        // list, the stored mix value and the settings' ability to save unchanged.
        EXPECT_TRUE (SetListStore::readSetListFile (file, songs).paths.isEmpty()) << name;
        EXPECT_FALSE (list.openFile (file)) << name;
    }
    EXPECT_EQ (model.getNumRecords(), 2);
    EXPECT_EQ (settings->getIntValue ("songVol_sqzm0001_0301"), 55);
    EXPECT_TRUE (settings->save());
}

TEST (SetListStoredLength, NeverAsksForMoreEntriesThanTheStoreHolds)
{
    struct Case { const char* length; int entries; int read; };
    // As the cases show, the stored length is capped by the entries that exist. 2000000000 and a
    // value beyond int range read only the entries present. A negative value or non-number reads
    // none, and a length of 2 with three entries reads two.
    for (auto c : { Case { "2000000000", 1, 1 }, Case { "99999999999", 2, 2 }, Case { "-4", 2, 0 },
                    Case { "3", 3, 3 }, Case { "2", 3, 2 }, Case { "junk", 1, 0 } })
    {
        juce::PropertySet store;
        for (int i = 0; i < c.entries; ++i)
            store.setValue ("playlist[" + juce::String (i) + "]", "/songs/song_s" + juce::String (i) + ".js");
        store.setValue ("playlist.length", c.length);
        EXPECT_EQ (SetListStore::readPlaylist (store).size(), c.read) << c.length;
    }

    // An index the file leaves out is skipped, not read as an empty path.
    juce::PropertySet gappy;
    gappy.setValue ("playlist.length", 3);
    gappy.setValue ("playlist[0]", "/a.js");
    gappy.setValue ("playlist[2]", "/c.js");
    EXPECT_EQ (SetListStore::readPlaylist (gappy), juce::StringArray ({ "/a.js", "/c.js" }));
}

TEST_F (SetListFileTest, AHugeLengthInATinyFileOpensOnlyTheSongsItHolds)
{
    setListFile.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                 "  <VALUE name=\"playlist.length\" val=\"2000000000\"/>\n"
                                 "  <VALUE name=\"playlist[0]\" val=\"song_sqzm0002_0301.js\"/>\n</PROPERTIES>\n");
    // The file is under 250 bytes yet claims two billion entries; only its single entry is opened.
    ASSERT_LT (setListFile.getSize(), 250);

    ASSERT_TRUE (list.openFile (setListFile));
    ASSERT_EQ (model.getNumRecords(), 1);
    // The entry is a bare file name, resolved within the songs folder.
    EXPECT_EQ (model.getRow (0).songName, "Second");
}

TEST_F (SetListFileTest, AHugeLengthInTheSettingsRestoresOnlyTheStoredSongs)
{
    // set_playlist stores the two songs in the settings before the length there is replaced by a
    // huge value.
    list.set_playlist();
    settings->setValue ("playlist.length", "2000000000");
    model.resetList();

    EXPECT_TRUE (list.get_playlist());
    ASSERT_EQ (model.getNumRecords(), 2);
    EXPECT_EQ (model.getRow (1).songName, "Second");
}

TEST_F (SetListFileTest, AnOversizedBinaryOrCompressedFileHoldsNoSetList)
{
    ASSERT_TRUE (list.saveToFile (setListFile));
    const auto copy = [this] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = home.path().getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };

    // The framework's compressed form: a few bytes that could unpack to gigabytes.
    juce::MemoryOutputStream compressed;
    compressed.writeInt ((int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P'));
    {
        juce::GZIPCompressorOutputStream zip (compressed);
        zip.writeInt (1);
        zip.writeString ("playlist.length");
        zip.writeString ("1");
    }
    juce::MemoryBlock big;
    setListFile.loadFileAsData (big);
    // Padding a valid saved file with 5 MiB of spaces still makes the file hold no set list, so
    // the size alone rules it out.
    big.append (juce::String::repeatedString (" ", 5 * 1024 * 1024).toRawUTF8(), 5 * 1024 * 1024);

    // The binary form with a string that is not UTF-8 (found by fuzzing: the reader ran past its buffer).
    juce::MemoryOutputStream decoded;
    juce::Base64::convertFromBase64 (decoded, "UFJPUAMAAABwbGF5bGlzdC5sZW5ndGgAMQBwbGF5bGlzdFswXQAvbS9zb25nX3Nxem08P3htbCB2ZXJzaW9u"
                                             "PSIxLjAiIGX/////////////////////////////////////MDA4OV9u");
    const auto binary = decoded.getMemoryBlock();

    for (const auto& file : { copy ("packed.qzmsl", compressed.getMemoryBlock()), copy ("big.qzmsl", big),
                              copy ("binary.qzmsl", binary) })
    {
        EXPECT_TRUE (SetListStore::readSetListFile (file, songs).paths.isEmpty()) << file.getFileName();
        EXPECT_FALSE (list.openFile (file));
    }
    // None of the three files changed the open list.
    EXPECT_EQ (model.getNumRecords(), 2);
}
