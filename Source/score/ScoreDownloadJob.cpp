#include "ScoreDownloadJob.h"

ScoreDownloadJob::ScoreDownloadJob (ScoreDownloader d) : juce::Thread ("score pages"), downloader (std::move (d))
{
}

ScoreDownloadJob::~ScoreDownloadJob()
{
    cancelPendingUpdate();
    // Asking the thread to stop breaks the fetch in hand off, so this waits only briefly, whatever the network does.
    stopThread (-1);
}

bool ScoreDownloadJob::start (juce::StringArray namesToFetch, std::function<void (const ScoreDownloader::Report&)> done)
{
    if (isThreadRunning())
    {
        // A report handler may start the next round while the last one's thread is still ending.
        if (! workDone)
            return false;
        waitForThreadToExit (-1);
    }
    workDone = false;
    names = std::move (namesToFetch);
    onDone = std::move (done);
    report = {};
    return startThread();
}

void ScoreDownloadJob::run()
{
    for (auto& name : names)
    {
        if (threadShouldExit())
            return;
        (downloader.fetch (name, this) ? report.downloaded : report.failed).add (name);
    }
    // A fetch broken off by a stop is no failure to report.
    if (threadShouldExit())
        return;
    workDone = true;
    triggerAsyncUpdate();
}

void ScoreDownloadJob::handleAsyncUpdate()
{
    if (onDone)
        onDone (report);
}
