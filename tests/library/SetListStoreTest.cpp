#include "LibraryFixtures.h"
#include "library/SetList.h"
#include "library/SetListStore.h"
#include "library/SongListTable.h"

TEST (SetListSongKey, IsTheMetadataOrMovieFileNameWithoutPrefixAndExtension)
{
    struct Case { const char* path; const char* key; };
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
    EXPECT_FALSE (written.containsKey ("songVol_old_0301"));
    EXPECT_FALSE (written.containsKey ("playlist[5]"));
}

TEST_F (SetListFileTest, ReadingItBackRestoresTheSongsAndTheirMixes)
{
    ASSERT_TRUE (list.saveToFile (setListFile));
    list.clearList();
    settings->removeValue ("songVol_sqzm0001_0301");
    settings->removeValue ("songRate_sqzm0002_0301");

    ASSERT_TRUE (list.openFile (setListFile));

    ASSERT_EQ (model.getNumRecords(), 2);
    EXPECT_EQ (model.getRow (0).songName, "First");
    EXPECT_EQ (model.getRow (1).songName, "Second");
    EXPECT_EQ (settings->getIntValue ("songVol_sqzm0001_0301"), 55);
    EXPECT_DOUBLE_EQ (settings->getDoubleValue ("songRate_sqzm0002_0301"), 1.1);
    EXPECT_EQ (SetListStore::readPlaylist (*settings).size(), 2);
    EXPECT_EQ (host.loaded, juce::StringArray ("song_sqzm0001_0301.js"));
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
    EXPECT_FALSE (list.openFile (home.path().getChildFile ("empty.qzmsl")));
    EXPECT_EQ (model.getNumRecords(), 2);
    EXPECT_EQ (host.alerts.size(), 1);
}
