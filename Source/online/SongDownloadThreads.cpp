#include "SongDownloadThreads.h"
#include "DownloadState.h"
#include "HttpGet.h"
#include "base/PlayerLog.h"

SongDownloadWork::SongDownloadWork (DownloadJob j, juce::Thread& t) : job (std::move (j)), thread (t) {}

bool SongDownloadWork::transferMovie (juce::InputStream& movie, const std::function<void (double)>& onProgress)
{
    auto& state = downloadState();
    const auto announced = movie.getTotalLength();
    const bool complete = HttpGet::copyToFile (movie, job.destFilePath, [&] (juce::int64 copied)
    {
        if (thread.threadShouldExit())
            return false;
        const double p = announced > 0 ? (double) (float) ((double) copied / (double) announced) : 0.0;
        state.gDownloadPercentage = juce::jlimit (0, 100, (int) (p * 100.0));
        if (onProgress)
            onProgress (p);
        return true;
    });
    if (complete)
        state.gDownloadPercentage = 100;
    return complete;
}

void SongDownloadWork::copyMetadata()
{
    auto response = HttpGet::open (job.remoteMetaPath);
    if (response.stream == nullptr || ! HttpGet::copyToFile (*response.stream, job.destMetaPath))
        plog ("*** no metadata file for " + job.destMetaPath.getFileName());
}

void SongDownloadWork::markDownloaded()
{
    if (job.row >= 0)
        onMessageThread ([this] { job.owner->setSongStatus (job.row, 2); });
}

void SongDownloadWork::finish()
{
    onMessageThread ([this]
    {
        downloadState().gDownloadInProgress = false;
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
    stopThread (10000);
}

void SongDownloadBackgroundThread::run()
{
    auto& state = downloadState();
    downloadState().songDownloaded = true;

    auto response = HttpGet::open (work.job.remoteSongPath);
    const bool transferred = response.stream != nullptr
        && work.transferMovie (*response.stream, [&state, this] (double)
           {
               const int percent = state.gDownloadPercentage;
               if (percent != 100 && state.lastReportedPercentage.exchange (percent) != percent)
               {
                   downloadState().headerUpdateRequested = true;
                   work.job.owner->downloadPercentageChanged();
               }
           });
    if (! transferred)
    {
        fail();
        return;
    }

    work.copyMetadata();
    work.markDownloaded();
    work.finish();
}

void SongDownloadBackgroundThread::fail()
{
    downloadState().songDownloaded = false;
    {
        const juce::MessageManagerLock lock (this);
        if (lock.lockWasGained())
        {
            work.job.owner->setSongStatus (work.job.row, 1);
            prompts.showWarningAsync ("Cannot download", "No internet connection");
        }
    }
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
    auto& state = downloadState();
    setProgress (0.0);
    state.songDownloaded = true;

    setStatusMessage ("Downloading song...");
    auto response = HttpGet::open (work.job.remoteSongPath);
    if (response.stream == nullptr
        || ! work.transferMovie (*response.stream, [this] (double p) { setProgress (p); }))
    {
        state.songDownloaded = false;
        return;
    }

    setStatusMessage ("Downloading metadata...");
    work.copyMetadata();
    work.markDownloaded();
    setStatusMessage ("Finishing off...");
    wait (1000);
    work.finish();
}
