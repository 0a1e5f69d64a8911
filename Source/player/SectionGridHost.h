#pragma once
#include "song/SongFileWriter.h"

/** What the sections grid needs of the main component: the loaded song, its song data fields,
    the time bar, the play head and the song table. */
class SectionGridHost
{
public:
    virtual ~SectionGridHost() = default;

    /** True when a song is loaded; otherwise shows "Please load a song first". */
    virtual bool checkSongLoaded() = 0;

    /** The song data fields as they are now shown. */
    virtual SongDataFields getSongDataFields() = 0;

    /** Records the grid's selected row (gLoopSection). */
    virtual void setLoopSection (int row) = 0;

    /** Hands sections to the time bar (setMetaData) and repaints the sections area. */
    virtual void setTimeBarSections (const juce::Array<float>& startTimes, const juce::Array<float>& stopTimes,
                                     const juce::StringArray& names, int count) = 0;

    /** Time bar position and destination play head to 0. */
    virtual void moveToSongStart() = 0;

    /** Refreshes and repaints the song table. */
    virtual void refreshSongTable() = 0;
};
