/*
 * Holds one process-wide download state, built on first use; reset returns every field to its
 * starting value, with no percentage announced.
 */
#include "DownloadState.h"

void DownloadState::reset()
{
    gDownloadInProgress = false;
    gDownloadPercentage = 0;
    lastReportedPercentage = -1;
    headerUpdateRequested = false;
    songDownloaded = false;
    gNumFreeSongs = 1;
    gNumFreeSongsToDownload = 1;
}

DownloadState& downloadState()
{
    static DownloadState state;
    return state;
}
