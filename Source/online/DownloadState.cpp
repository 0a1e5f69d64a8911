#include "DownloadState.h"

void DownloadState::reset()
{
    headerUpdateRequested = false;
    songDownloaded = false;
}

DownloadState& downloadState()
{
    static DownloadState state;
    return state;
}
