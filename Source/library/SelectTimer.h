#pragma once
#include <juce_events/juce_events.h>
#include "SetList.h"

/** The start-up timer (every 3000 ms): downloads the free song when it is not local yet, adds it
    to the set list, then selects set-list row 0. It stops once no free song remains to download,
    or after telling the user once that the free song is missing from the library. */
class SelectTimer : private juce::Timer
{
public:
    SelectTimer (SongListModel& library, SetList& setList, LibraryHost& host, LibrarySongDownloader& downloader);

    static constexpr int intervalMs = 3000;

    void start() { startTimer (intervalMs); }
    bool isRunning() const { return isTimerRunning(); }

    /** One tick's work (the timer calls it; tests call it directly). */
    void tick();

private:
    void timerCallback() override { tick(); }

    /** The free song row that still needs a download; counts local free songs as done.
        Sets missing when no free song row is found. */
    int findFreeSongToDownload (bool& missing);
    void reportMissingFreeSong();
    void downloadFreeSong (int row);
    void selectFirstSetListRow();

    SongListModel& library;
    SetList& setList;
    LibraryHost& host;
    LibrarySongDownloader& downloader;
    bool missingReported = false;
};
