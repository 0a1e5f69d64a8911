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

std::optional<juce::String> DownloadState::takeStatusHeaderUpdate()
{
    if (! headerUpdateRequested.exchange (false))
        return std::nullopt;
    return juce::String (lastReportedPercentage.load()) + "% Downloaded";
}

DownloadState& downloadState()
{
    static DownloadState state;
    return state;
}
