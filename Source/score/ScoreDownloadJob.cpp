#include "ScoreDownloadJob.h"

ScoreDownloadJob::ScoreDownloadJob (ScoreDownloader d) : juce::Thread ("score pages"), downloader (std::move (d))
{
}

ScoreDownloadJob::~ScoreDownloadJob()
{
    cancelPendingUpdate();
    // Each fetch ends within the downloader's time-out, so this waits without ever killing the thread.
    stopThread (-1);
}

bool ScoreDownloadJob::start (juce::StringArray namesToFetch, std::function<void (const ScoreDownloader::Report&)> done)
{
    if (isThreadRunning())
        return false;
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
        (downloader.fetch (name) ? report.downloaded : report.failed).add (name);
    }
    triggerAsyncUpdate();
}

void ScoreDownloadJob::handleAsyncUpdate()
{
    if (onDone)
        onDone (report);
}
