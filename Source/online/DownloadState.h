#pragma once
#include <atomic>

/** Process-wide state of the song download threads beyond the library's own download state
    (gDownloadInProgress, the percentages and the free song counts live in libraryState()). */
struct DownloadState
{
    std::atomic<bool> headerUpdateRequested { false };   ///< the Status header should show the percentage
    std::atomic<bool> songDownloaded { false };          ///< outcome of the last worker run

    void reset();
};

DownloadState& downloadState();
