#pragma once
#include <juce_core/juce_core.h>

/** "songjournal.txt" in the songs folder: one line per program start and per
    notable import or upload step, kept open for the whole run. */
class SongJournal
{
public:
    /** The journal's time stamp format: local time as %Y-%m-%d-%H-%M-%S. */
    static juce::String timeStamp (juce::Time t = juce::Time::getCurrentTime());

    /** Opens (or creates) the journal for appending. */
    bool open (const juce::File& songsFolder);

    /** Appends text and flushes; silently does nothing when not open. */
    void write (const juce::String& text);

    /** Writes the "started session" line. */
    void writeSessionStart (bool usingTestSongList, const juce::String& songListFilename);

    void close();

    /** The process-wide journal. */
    static SongJournal& instance();

private:
    juce::CriticalSection lock;
    std::unique_ptr<juce::FileOutputStream> stream;
};
