#pragma once
#include <juce_core/juce_core.h>

/** What a song download needs of the library that shows it. Called on the message thread.
    A row of -1 stands for a download started from the set list: the library finds the song's row itself. */
class DownloadHost
{
public:
    virtual ~DownloadHost() = default;

    /** Sets a library row's status (1 not downloaded, 2 downloaded). */
    virtual void setSongStatus (int row, int status) = 0;

    /** The song's metadata file arrived: re-read it into the row and repaint. */
    virtual void songDataArrived (int row, const juce::File& songMetaFile) = 0;

    /** The whole percent of a background download changed: the Status header should show
        downloadState().gDownloadPercentage + "% Downloaded" (called from the worker; post it on). */
    virtual void downloadPercentageChanged() = 0;
};

/** The files of one download. */
struct DownloadJob
{
    juce::String remoteSongPath, remoteMetaPath;
    juce::File destFilePath, destMetaPath, songMetaPath;
    DownloadHost* owner = nullptr;
    int row = -1;
    juce::URL downloadLog;   ///< sent once the song is installed; none when empty
};
