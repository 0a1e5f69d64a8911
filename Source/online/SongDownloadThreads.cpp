/*
 * Carries out one song download on a worker thread. SongDownloadWork fetches the movie and then
 * the song file into temporary files, checks each one, and installs them only when both pass.
 * Progress is reported through the Steps hooks and downloadState(). Two threads drive this work:
 * the background one announces percentages to the owner and shows its own warnings on failure,
 * while the progress-window one feeds its bar and status text and leaves failure reports to
 * runModal. Calls that reach the owner go through a message-manager lock tied to the worker, so a
 * stop request skips them instead of waiting.
 */
#include "SongDownloadThreads.h"
#include "DownloadState.h"
#include "DownloadedSongCheck.h"
#include "HttpGet.h"
#include "base/PlayerLog.h"

namespace
{
    constexpr int downloadLogTimeoutMs = 1000;
}

void sendDownloadLogRequest (const juce::URL& request, juce::Thread* worker)
{
    // With a worker, stopping that thread breaks the request off; the timeout is one second.
    auto response = HttpGet::open (request, downloadLogTimeoutMs, worker);
    if (response.stream == nullptr)
    {
        plog ("createInputStream failed !");
        return;
    }
    // The answer only goes to the log: a short one is all it may be.
    constexpr juce::int64 maxLoggedAnswerBytes = 1024;
    // readAtMost gives nothing for an answer over 1024 bytes or one cut short, and that case is
    // logged with the fallback text.
    plog ("*** download log answer: " + HttpGet::readAtMost (*response.stream, maxLoggedAnswerBytes).value_or ("(too long or broken off)"));
}

//==============================================================================
SongDownloadWork::SongDownloadWork (DownloadJob j, juce::Thread& t) : job (std::move (j)), thread (t) {}

SongDownloadWork::Outcome SongDownloadWork::fetchAndInstall (const Steps& steps)
{
    // The temporary file sits beside the movie's target, so the final overwrite stays within one
    // folder. Leaving this function by any path destroys it, taking any half-arrived data with it.
    const juce::TemporaryFile movie (job.destFilePath, HttpGet::temporaryFileFor (job.destFilePath));
    if (const auto outcome = receiveMovie (movie, steps); outcome != Outcome::installed)
        return outcome;

    if (steps.onSongFile)
        steps.onSongFile();
    // Stays null when the service has no song file for this movie; the install then puts the movie
    // in place alone.
    std::unique_ptr<juce::TemporaryFile> songFile;
    if (const auto outcome = receiveSongFile (songFile); outcome != Outcome::installed)
        return outcome;

    if (steps.beforeInstall)
        steps.beforeInstall();
    // A Cancel during beforeInstall's pause still stops here, before anything in the songs folder
    // is touched.
    if (thread.threadShouldExit())
        return Outcome::stopped;

    // The song file last: a song file never points at a movie that is not whole.
    if (! movie.overwriteTargetFileWithTemporary()
        || (songFile != nullptr && ! songFile->overwriteTargetFileWithTemporary()))
    {
        plog ("*** the downloaded song could not be put in the songs folder");
        return Outcome::failed;
    }
    // Set before the worker returns, so runModal can tell when a song was installed just ahead of
    // a Cancel.
    downloadState().songDownloaded = true;
    return Outcome::installed;
}

SongDownloadWork::Outcome SongDownloadWork::receiveMovie (const juce::TemporaryFile& movie, const Steps& steps)
{
    auto response = HttpGet::open (job.remoteSongPath, 0, &thread);
    if (thread.threadShouldExit())
        return Outcome::stopped;
    if (response.stream == nullptr)
    {
        plog ("*** movie not available, status " + juce::String (response.statusCode));
        return Outcome::unreachable;
    }

    // The length the answer announces; when it is unknown or zero, keepGoing reports 0 percent
    // throughout.
    const auto announced = response.stream->getTotalLength();
    const bool whole = HttpGet::receive (*response.stream, movie.getFile(),
                                         [&] (juce::int64 copied) { return keepGoing (copied, announced, steps); });
    if (thread.threadShouldExit())
        return Outcome::stopped;
    if (! whole)
    {
        plog ("*** the movie broke off before it arrived whole");
        return Outcome::failed;
    }

    juce::String reason;
    if (! DownloadedSongCheck::isSongMovie (movie.getFile(), reason))
    {
        plog ("*** the downloaded movie is not a song movie: " + reason);
        return Outcome::failed;
    }
    downloadState().gDownloadPercentage = 100;
    return Outcome::installed;
}

bool SongDownloadWork::keepGoing (juce::int64 copied, juce::int64 announced, const Steps& steps)
{
    if (thread.threadShouldExit())
        return false;
    // For example, 512 of 2048 bytes gives p 0.25 and 25 percent; the percentage is held within 0
    // to 100 even if more arrives than was announced.
    const double p = announced > 0 ? (double) (float) ((double) copied / (double) announced) : 0.0;
    downloadState().gDownloadPercentage = juce::jlimit (0, 100, (int) (p * 100.0));
    if (steps.onMovieProgress)
        steps.onMovieProgress (p);
    return true;
}

SongDownloadWork::Outcome SongDownloadWork::receiveSongFile (std::unique_ptr<juce::TemporaryFile>& songFile)
{
    auto response = HttpGet::open (job.remoteMetaPath, 0, &thread);
    if (thread.threadShouldExit())
        return Outcome::stopped;
    if (response.stream == nullptr)
    {
        // A service that answers "no such file" leaves the movie without a song file; one that
        // does not answer at all is a failed download.
        plog ("*** no metadata file for " + job.destMetaPath.getFileName() + ", status " + juce::String (response.statusCode));
        return response.statusCode > 0 ? Outcome::installed : Outcome::failed;
    }

    // Created only when the service sends the file, so fetchAndInstall can tell whether there is a
    // song file to put in place.
    songFile = std::make_unique<juce::TemporaryFile> (job.destMetaPath, HttpGet::temporaryFileFor (job.destMetaPath));
    const bool whole = HttpGet::receive (*response.stream, songFile->getFile(),
                                         [this] (juce::int64) { return ! thread.threadShouldExit(); });
    if (thread.threadShouldExit())
        return Outcome::stopped;
    // The song file must name the movie just fetched, so a song file for another song is never
    // installed beside it.
    if (! whole || ! DownloadedSongCheck::isSongFileFor (songFile->getFile(), job.destFilePath.getFileName()))
    {
        plog ("*** the downloaded song file is incomplete or not the song's: " + job.destMetaPath.getFileName());
        return Outcome::failed;
    }
    return Outcome::installed;
}

void SongDownloadWork::markDownloaded()
{
    // Set-list downloads pass row -1 and have no library row to mark.
    if (job.row >= 0)
        onMessageThread ([this] { job.owner->setSongStatus (job.row, 2); });
}

void SongDownloadWork::finish()
{
    onMessageThread ([this]
    {
        downloadState().gDownloadInProgress = false;
        // The existence check covers a service that sent the movie without a song file.
        if (job.songMetaPath.existsAsFile())
            job.owner->songDataArrived (job.row, job.songMetaPath);
    });
}

void SongDownloadWork::onMessageThread (const std::function<void()>& action)
{
    // Skipped when the thread is asked to stop: the owner may be going away.
    const juce::MessageManagerLock lock (&thread);
    if (lock.lockWasGained() && job.owner != nullptr)
        action();
}

//==============================================================================
SongDownloadBackgroundThread::SongDownloadBackgroundThread (DownloadJob job, OnlinePrompts& p)
    : juce::Thread ("Download thread"), work (std::move (job), *this), prompts (p)
{
}

SongDownloadBackgroundThread::~SongDownloadBackgroundThread()
{
    // Asks run to stop and waits up to 10 seconds, so the worker does not go on using the work
    // member after destruction.
    stopThread (10000);
}

void SongDownloadBackgroundThread::run()
{
    // Cleared at the start as well as by startDownload, so a flag from another download never
    // counts.
    downloadState().songDownloaded = false;
    SongDownloadWork::Steps steps;
    // Only the percentage reaches the owner: announcePercentage reads it from downloadState(),
    // where keepGoing has just stored it.
    steps.onMovieProgress = [this] (double) { announcePercentage(); };

    const auto outcome = work.fetchAndInstall (steps);
    if (outcome != SongDownloadWork::Outcome::installed)
    {
        fail (outcome);
        return;
    }

    work.markDownloaded();
    if (! work.job.downloadLog.isEmpty())
        sendDownloadLogRequest (work.job.downloadLog, this);
    work.finish();
}

void SongDownloadBackgroundThread::announcePercentage()
{
    auto& state = downloadState();
    const int percent = state.gDownloadPercentage;
    // exchange records and compares in one step, so each new percentage is passed on once: 42
    // arriving again after 42 tells the owner nothing, and 100 is never passed on.
    if (percent != 100 && state.lastReportedPercentage.exchange (percent) != percent)
    {
        state.headerUpdateRequested = true;
        work.job.owner->downloadPercentageChanged();
    }
}

void SongDownloadBackgroundThread::fail (SongDownloadWork::Outcome outcome)
{
    {
        // Nobody is told when the program is quitting: the lock is then refused.
        const juce::MessageManagerLock lock (this);
        if (lock.lockWasGained())
        {
            // Status 1 is set for every failing outcome; only unreachable gets the connection
            // warning.
            work.job.owner->setSongStatus (work.job.row, 1);
            if (outcome == SongDownloadWork::Outcome::unreachable)
                prompts.showWarningAsync ("Cannot download", "No internet connection");
            else
                prompts.showWarningAsync ("Song download did not complete", "The download process failed or was cancelled");
        }
    }
    // Cleared outside the lock, so a refused lock still leaves no download marked as in progress.
    downloadState().gDownloadInProgress = false;
}

//==============================================================================
SongDownloadThreadWithProgress::SongDownloadThreadWithProgress (const juce::String& title, DownloadJob job)
    : juce::ThreadWithProgressWindow (title, true, true, 10000), work (std::move (job), *this)
{
    setStatusMessage ("Getting ready...");
}

SongDownloadThreadWithProgress::~SongDownloadThreadWithProgress() = default;

void SongDownloadThreadWithProgress::run()
{
    setProgress (0.0);
    downloadState().songDownloaded = false;
    setStatusMessage ("Downloading song...");

    SongDownloadWork::Steps steps;
    steps.onMovieProgress = [this] (double p) { setProgress (p); };
    steps.onSongFile = [this] { setStatusMessage ("Downloading metadata..."); };
    steps.beforeInstall = [this]
    {
        setStatusMessage ("Finishing off...");
        // A pause with the last status showing; Cancel ends it early.
        wait (1000);
    };
    // On failure the thread just ends: runModal sees songDownloaded false and warns the user.
    if (work.fetchAndInstall (steps) != SongDownloadWork::Outcome::installed)
        return;

    work.markDownloaded();
    work.finish();
}
