#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "DownloadHost.h"
#include "OnlinePrompts.h"

/** The work both download threads share: the movie transfer, the metadata copy and the final step. */
class SongDownloadWork
{
public:
    SongDownloadWork (DownloadJob job, juce::Thread& thread);

    /** Copies the movie in blocks; the percentage goes to downloadState() and to onProgress. The movie
        appears under its name only once complete. False when stopped or when the transfer failed. */
    bool transferMovie (juce::InputStream& movie, const std::function<void (double progress)>& onProgress);

    /** Copies the metadata file when the service has one; nothing otherwise. */
    void copyMetadata();

    /** Marks the row downloaded. */
    void markDownloaded();

    /** On the message thread: clears gDownloadInProgress, re-reads the song file into the row. */
    void finish();

    const DownloadJob job;

private:
    void onMessageThread (const std::function<void()>& action);

    juce::Thread& thread;
};

/** A download that runs while the user goes on working; the library row shows the percentage. */
class SongDownloadBackgroundThread : public juce::Thread
{
public:
    SongDownloadBackgroundThread (DownloadJob job, OnlinePrompts& prompts);
    ~SongDownloadBackgroundThread() override;

    void run() override;

private:
    void fail();

    SongDownloadWork work;
    OnlinePrompts& prompts;
};

/** A download in a modal window with a progress bar and "Cancel". */
class SongDownloadThreadWithProgress : public juce::ThreadWithProgressWindow
{
public:
    SongDownloadThreadWithProgress (const juce::String& title, DownloadJob job);
    ~SongDownloadThreadWithProgress() override;

    void run() override;

private:
    SongDownloadWork work;
};
