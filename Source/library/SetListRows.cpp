/*
 * Turns the set list model into what the store and the total time label need: the rows' paths and
 * segue marks in row order, and the summed playing time as text.
 */
#include "SetListStore.h"
#include "SongListModel.h"
#include "song/SongFileText.h"

namespace SetListStore
{
    juce::StringArray setListPaths (const SongListModel& setList)
    {
        juce::StringArray paths;
        for (int row = 0; row < setList.getNumRecords(); ++row)
            paths.add (setList.getRow (row).songPath);
        return paths;
    }

    std::vector<bool> setListSegues (const SongListModel& setList)
    {
        std::vector<bool> marks;
        for (int row = 0; row < setList.getNumRecords(); ++row)
            marks.push_back (setList.getRow (row).segue);
        return marks;
    }

    juce::String totalTimeText (const SongListModel& setList)
    {
        if (setList.getNumRecords() == 0)
            return "--:--";

        juce::int64 seconds = 0;
        for (int row = 0; row < setList.getNumRecords(); ++row)
            seconds += (juce::int64) juce::jlimit (0.0, 1.0e9, SongFileText::readSeconds (setList.getRow (row).length));
        return juce::String::formatted ("%02d:%02d", (int) (seconds / 60), (int) (seconds % 60));
    }
}
