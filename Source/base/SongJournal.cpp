/*
 * Keeps one journal in the songs folder, shared through instance(). open, write and close all take
 * the same lock, so lines written from different threads do not interleave. Text written before
 * open, after close or after a failed open is dropped.
 */
#include "SongJournal.h"

juce::String SongJournal::timeStamp (juce::Time t)
{
    return t.formatted ("%Y-%m-%d-%H-%M-%S");
}

bool SongJournal::open (const juce::File& songsFolder)
{
    const juce::ScopedLock sl (lock);
    stream = std::make_unique<juce::FileOutputStream> (songsFolder.getChildFile ("songjournal.txt"));
    if (stream->openedOk())
        return true;
    stream.reset();
    return false;
}

void SongJournal::write (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    if (stream == nullptr)
        return;
    stream->writeText (text, false, false, nullptr);
    // Flushing after each write puts the line in the file at once, rather than leaving it in the
    // stream's buffer.
    stream->flush();
}

void SongJournal::writeSessionStart (bool usingTestSongList, const juce::String& songListFilename)
{
    write (timeStamp() + ":started session gUsingTestSongList = " + juce::String (usingTestSongList ? 1 : 0)
           + ", gCurrentSongListFilename = " + songListFilename + "\n");
}

void SongJournal::close()
{
    const juce::ScopedLock sl (lock);
    stream.reset();
}

SongJournal& SongJournal::instance()
{
    static SongJournal journal;
    return journal;
}
