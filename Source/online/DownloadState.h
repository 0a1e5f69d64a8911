#pragma once
#include <atomic>

/** Process-wide state of song downloads. The worker threads write these while the
    message thread reads them for display, hence the atomics. */
struct DownloadState
{
    std::atomic<bool> gDownloadInProgress { false };
    std::atomic<int> gDownloadPercentage { 0 };
    std::atomic<int> lastReportedPercentage { -1 };   ///< -1 until a percentage was announced
    std::atomic<bool> headerUpdateRequested { false };   ///< the Status header should show the percentage
    std::atomic<bool> songDownloaded { false };       ///< outcome of the last worker run
    int gNumFreeSongs = 1;
    int gNumFreeSongsToDownload = 1;

    void reset();
};

DownloadState& downloadState();
