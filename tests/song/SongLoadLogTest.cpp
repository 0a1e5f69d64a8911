#include <gtest/gtest.h>
#include "SongFakes.h"
#include "base/PlayerLog.h"
#include "player/MyTimeSliderLookAndFeel.h"
#include "song/SongLoader.h"
#include "song/SongState.h"
#include "../support/TestHome.h"

namespace
{
    /** The player's side of a load as the window does it: the sections go on to the time bar. */
    class TimeBarLoadTarget : public FakeLoadTarget
    {
    public:
        void sectionsLoaded (SectionModelData& m) override
        {
            FakeLoadTarget::sectionsLoaded (m);
            timeBar.setMetaData (m.startTime, m.stopTime, m.chapName, m.maxIndex);
        }

        MyTimeSliderLookAndFeel timeBar;
    };

    /** A song file with n sections and n score parts, each part's arrays of unequal length. */
    juce::String songWithManyItems (int n)
    {
        juce::String times, names, parts;
        for (int i = 0; i < n; ++i)
        {
            times << (i == 0 ? "" : ",") << juce::String (i * 0.001, 3);
            names << (i == 0 ? "" : ",") << "S" << i;
            parts << "{'partName':'P" << i << "','partPos':'0,10','partFilename':'a.png,b.png,c.png'},";
        }
        return "songlib.mixes.push({\n'mix': 'Many',\n'url':\"songs/many_0301.qzm\",\n'len': 200,\n"
               "'chapName':'" + names + "',\n'chapTime':'" + times + "',\n'chapScoreParts': [" + parts + "],\n"
               "'numStems': '2',\n'songId': 'many_0301'\n});\n";
    }

    // Thousands of items are enough to show the bound: the song readers' own cost grows faster
    // than the count, and a test is no benchmark.
    constexpr int manyItems = 5000;

    TEST (SongLoadLog, AHugeSongFileWritesABoundedLogAtEachLoad)
    {
        TestHome home;
        const auto songs = home.songsFolder();
        songs.createDirectory();
        const auto songFile = songs.getChildFile ("song_many_0301.js");
        ASSERT_TRUE (songFile.replaceWithText (songWithManyItems (manyItems)));
        ASSERT_TRUE (songs.getChildFile ("many_0301.qzm").replaceWithText ("movie"));

        const auto logFolder = home.path().getChildFile ("logs");
        const auto started = juce::Time::getCurrentTime();
        PlayerLog::create (logFolder, started);
        TimeBarLoadTarget target;
        SectionModelData model;
        const bool loaded = getFileData (songFile.getFullPathName(), model, target, true);
        PlayerLog::shutdown();
        songState().reset();

        ASSERT_TRUE (loaded);
        EXPECT_EQ (model.getNumSections(), manyItems);
        juce::StringArray lines;
        PlayerLog::logFileFor (logFolder, started).readLines (lines);
        EXPECT_LT (lines.size(), 1000);
        // What was left out is said, list by list.
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("*** sections: " + juce::String (manyItems - 100) + " more lines not logged"));
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("*** timebar sections: " + juce::String (manyItems - 100) + " more lines not logged"));
        EXPECT_TRUE (lines.joinIntoString ("\n").contains ("*** score parts: " + juce::String (manyItems - 100) + " more lines not logged"));
    }
}
