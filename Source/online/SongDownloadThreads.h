#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "DownloadHost.h"
#include "OnlinePrompts.h"

/** Sends a download log request (answer only logged). With a worker, stopping it breaks the request off. */
void sendDownloadLogRequest (const juce::URL& request, juce::Thread* worker = nullptr);

/** The work both download threads share: fetching, checking and installing a song, and the final step. */
class SongDownloadWork
{
public:
    SongDownloadWork (DownloadJob job, juce::Thread& thread);

    enum class Outcome
    {
        installed,     ///< the movie (and the song file, when the service has one) are in the songs folder
        unreachable,   ///< the movie's address did not answer with the file
        failed,        ///< it broke off, timed out, or is not a whole song movie and its song file
        stopped        ///< the thread was asked to stop
    };

    /** Hooks into the steps of a fetch, all called on the worker. */
    struct Steps
    {
        std::function<void (double progress)> onMovieProgress;   ///< after each block of the movie
        std::function<void()> onSongFile;                        ///< before the song file is fetched
        std::function<void()> beforeInstall;                     ///< once everything arrived and was checked
    };

    /** Fetches the movie and then the song file into temporary files beside their targets, and only
        when the movie arrived whole and opens as a song movie, and the song file (when the service
        has one) arrived whole and names that movie, puts them in place, movie first. Any other end
        leaves the songs folder as it was and no temporary file behind. The percentage goes to
        downloadState(). */
    Outcome fetchAndInstall (const Steps& steps);

    /** Marks the row downloaded. */
    void markDownloaded();

    /** On the message thread: clears gDownloadInProgress, re-reads the song file into the row. */
    void finish();

    const DownloadJob job;

private:
    Outcome receiveMovie (const juce::TemporaryFile& movie, const Steps& steps);
    Outcome receiveSongFile (std::unique_ptr<juce::TemporaryFile>& songFile);
    bool keepGoing (juce::int64 copied, juce::int64 announced, const Steps& steps);
    void onMessageThread (const std::function<void()>& action);

    juce::Thread& thread;
};

/** A download that runs while the user goes on working; the library row shows the percentage.
    Quitting stops it at once: the transfer is broken off and nothing half-arrived stays. */
class SongDownloadBackgroundThread : public juce::Thread
{
public:
    SongDownloadBackgroundThread (DownloadJob job, OnlinePrompts& prompts);
    ~SongDownloadBackgroundThread() override;

    void run() override;

private:
    void announcePercentage();
    void fail (SongDownloadWork::Outcome outcome);

    SongDownloadWork work;
    OnlinePrompts& prompts;
};

/** A download in a modal window with a progress bar and "Cancel", which breaks the transfer off at once. */
class SongDownloadThreadWithProgress : public juce::ThreadWithProgressWindow
{
public:
    SongDownloadThreadWithProgress (const juce::String& title, DownloadJob job);
    ~SongDownloadThreadWithProgress() override;

    void run() override;

private:
    SongDownloadWork work;
};
