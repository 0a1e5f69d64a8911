#pragma once
#include <juce_events/juce_events.h>
#include "ScoreDownloader.h"

/** Fetches score pages on a thread of its own, so a slow or silent storage never holds up the
    window; the result comes back on the message thread. */
class ScoreDownloadJob : private juce::Thread,
                         private juce::AsyncUpdater
{
public:
    explicit ScoreDownloadJob (ScoreDownloader downloader);
    /** Breaks off the fetch in hand and waits for the thread, which ends at once. */
    ~ScoreDownloadJob() override;

    /** Starts fetching names unless a fetch is running (false then). onDone gets the report on the
        message thread once every name was tried. */
    bool start (juce::StringArray names, std::function<void (const ScoreDownloader::Report&)> onDone);

    bool isBusy() const { return isThreadRunning() && ! workDone; }

private:
    void run() override;
    void handleAsyncUpdate() override;

    const ScoreDownloader downloader;
    juce::StringArray names;
    ScoreDownloader::Report report;
    std::function<void (const ScoreDownloader::Report&)> onDone;
    std::atomic<bool> workDone { false };
};
