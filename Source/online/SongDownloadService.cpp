/*
 * Decides whether and how a song row is fetched. downloadSongFromServer works out the movie and
 * song-file names from the row. startDownload then refuses names that are not a song's and skips
 * songs already in place. Otherwise it either runs SongDownloadThreadWithProgress modally through
 * runModal or hands the job to a single SongDownloadBackgroundThread. The modal path reports the
 * outcome and sends the download log here, on the message thread, once runThread returns; the
 * background path puts the log address in the job for its thread to send. downloadState() is
 * shared with the threads: songDownloaded tells runModal whether the song was put in place.
 */
#include "SongDownloadService.h"
#include "DeploymentConfig.h"
#include "DownloadState.h"
#include "LoginProtocol.h"
#include "LoginService.h"
#include "SongFileNames.h"
#include "base/AppFolders.h"
#include "base/PlayerLog.h"

SongDownloadService::SongDownloadService (DownloadHost& h, OnlinePrompts& p, juce::PropertiesFile* s)
    : host (h), prompts (p), settings (s)
{
}

// Waits up to 10 seconds for a running background download to stop, so its thread does not go on
// using host and prompts after this object is gone.
SongDownloadService::~SongDownloadService()
{
    if (backgroundThread != nullptr)
        backgroundThread->stopThread (10000);
}

bool SongDownloadService::downloadSongFromServer (const SongRow& row, bool doDownload, bool isSongLibrary, int songType,
                                             bool showProgress, bool showAlert)
{
    // Status 2 is what markDownloaded and runModal set once a song is installed; returning true
    // counts the row as done.
    if (isSongLibrary && row.songStatus == 2)
    {
        plog ("status == 2 - don't download again !!!");
        return true;
    }

    // A library row carries its url directly; for a set-list row the song file is read and its
    // 'url' value taken. For example, 'songs/mySong_0012.qzm' becomes mySong_0012.qzm once
    // movieNameFromUrl drops the 6-character folder prefix.
    const auto urlValue = isSongLibrary ? row.songPath
                                        : SongFileNames::urlValueFromSongFileText (juce::File (row.songPath).loadFileAsString());
    const auto movieName = SongFileNames::movieNameFromUrl (urlValue);
    const auto metaName = SongFileNames::metadataNameFor (row.songId);
    const auto songsFolder = AppFolders::getSongsFolder();

    // Only a check: a name that is not a song movie's never counts as present, even when a file of
    // that name exists.
    if (! doDownload)
        return SongFileNames::isSongMovieName (movieName) && songsFolder.getChildFile (movieName).existsAsFile();

    // A set-list row number means nothing to the library: it finds the song's row itself.
    const int hostRow = isSongLibrary ? row.row : -1;
    // In the background the log address travels with the job, so the thread sends it only after
    // installing; the true returned here means the thread started, not that the song arrived.
    if (! showProgress)
        return startDownload (songType, movieName, metaName, DeploymentConfig::storageBase(), songsFolder, hostRow,
                              false, showAlert, downloadLogUrl (storedUserName(), row.songId));

    const bool result = downloadSong (songType, movieName, metaName, DeploymentConfig::storageBase(), songsFolder,
                                      hostRow, showProgress, showAlert);
    // The modal download has ended by now, so the log is sent at once from the message thread.
    if (result)
        sendDownloadLog (row.songId);
    return result;
}

bool SongDownloadService::downloadSong (int songType, const juce::String& movieName, const juce::String& metaName,
                                   const juce::String& sourceBase, const juce::File& destBase, int row,
                                   bool showProgress, bool showAlert)
{
    return startDownload (songType, movieName, metaName, sourceBase, destBase, row, showProgress, showAlert, {});
}

// Both downloadSong and the background path of downloadSongFromServer end here; an empty
// downloadLog means the thread sends no log.
bool SongDownloadService::startDownload (int songType, const juce::String& movieName, const juce::String& metaName,
                                         const juce::String& sourceBase, const juce::File& destBase, int row,
                                         bool showProgress, bool showAlert, const juce::URL& downloadLog)
{
    auto& state = downloadState();
    if (! SongFileNames::isSongMovieName (movieName) || ! SongFileNames::isSongFileName (metaName))
    {
        // Names come from the network: only a song's own files may be written, never the
        // program's marker, journal, settings or list files, and never outside the songs folder.
        plog ("*** refused to download files that are not a song's: " + movieName + " / " + metaName);
        state.gDownloadInProgress = false;
        if (showProgress)
            reportIncomplete();
        else
            host.setSongStatus (row, 1);
        return false;
    }

    DownloadJob job;
    job.remoteSongPath = sourceBase + movieName;
    job.remoteMetaPath = sourceBase + metaName;
    job.destFilePath = destBase.getChildFile (movieName);
    job.destMetaPath = destBase.getChildFile (metaName);
    job.songMetaPath = job.destMetaPath;
    job.owner = &host;
    job.row = row;
    job.downloadLog = downloadLog;

    // The song is already whole in the folder, so nothing is fetched and true is returned; only
    // the background path clears gDownloadInProgress here.
    if (songAlreadyPresent (job.destMetaPath))
    {
        plog ("Song file exists - returning true");
        if (! showProgress)
            state.gDownloadInProgress = false;
        return true;
    }

    // Cleared before either thread starts, so runModal never acts on a flag left from an earlier
    // download.
    downloadState().songDownloaded = false;
    if (showProgress)
        return runModal (progressTitle (songType, movieName), std::move (job), showAlert);

    // Only one background download runs at a time: the earlier one is asked to stop, its transfer
    // is broken off, and it gets up to 10 seconds before it is replaced.
    if (backgroundThread != nullptr)
        backgroundThread->stopThread (10000);
    backgroundThread = std::make_unique<SongDownloadBackgroundThread> (std::move (job), prompts);
    backgroundThread->startThread();
    return true;
}

// Present means the song file exists and the movie named by its 'url' entry is beside it. A song
// file whose movie is missing, or whose url is not a song movie name, counts as absent.
bool SongDownloadService::songAlreadyPresent (const juce::File& songMetaFile) const
{
    if (! songMetaFile.existsAsFile())
        return false;
    const auto movieName = SongFileNames::movieNameFromSongFileText (songMetaFile.loadFileAsString());
    return SongFileNames::isSongMovieName (movieName)
        && songMetaFile.getParentDirectory().getChildFile (movieName).existsAsFile();
}

bool SongDownloadService::runModal (const juce::String& title, DownloadJob job, bool showAlert)
{
    auto& state = downloadState();
    const auto row = job.row;
    const auto songFile = job.songMetaPath;
    progressThread = std::make_unique<SongDownloadThreadWithProgress> (title, std::move (job));
    // runThread blocks with the modal window until the worker ends or Cancel is pressed; after
    // Cancel, ranToEnd is false.
    const bool ranToEnd = progressThread->runThread();
    // Its hidden window goes now, not at the next download: the pointer must not stay with it.
    progressThread.reset();

    // A "Cancel" can come in after the song was put in place: it is there, whole, so say so.
    if (downloadState().songDownloaded)
    {
        // After a Cancel, the worker's markDownloaded and finish are refused the message-thread
        // lock, so the row is marked and re-read here instead.
        if (! ranToEnd)
        {
            host.setSongStatus (row, 2);
            if (songFile.existsAsFile())
                host.songDataArrived (row, songFile);
        }
        // Only the last of a run of free songs, with none left to download, brings the alert; for
        // example, gNumFreeSongs 3 gives the plural wording.
        if (showAlert && state.gNumFreeSongsToDownload == 0)
        {
            if (state.gNumFreeSongs > 1)
                prompts.showWarningAsync ("Songs downloaded and installed", "The songs should now appear in the playlist");
            else
                prompts.showWarningAsync ("Song downloaded and installed", "The song should now appear in the playlist");
        }
        state.gDownloadInProgress = false;
        return true;
    }

    // The download failed or was cancelled before install: fetchAndInstall left the songs folder
    // unchanged, so all that is left is to warn and clear the flag.
    reportIncomplete();
    return false;
}

void SongDownloadService::reportIncomplete()
{
    prompts.showWarningAsync ("Song download did not complete", "The download process failed or was cancelled");
    downloadState().gDownloadInProgress = false;
}

juce::String SongDownloadService::progressTitle (int songType, const juce::String& movieName)
{
    const auto& state = downloadState();
    // For free songs the count is traced from the two counters: gNumFreeSongs 3 and
    // gNumFreeSongsToDownload 1 give "free song 2 of 3".
    if (songType != freeSong)
        return "Downloading song " + movieName + " from server...";
    if (state.gNumFreeSongs > 1)
        return "Downloading free song " + juce::String (state.gNumFreeSongs - state.gNumFreeSongsToDownload)
               + " of " + juce::String (state.gNumFreeSongs) + " from server...";
    return "Downloading free song from server...";
}

juce::URL SongDownloadService::downloadLogUrl (const juce::String& storedUserName, const juce::String& songId)
{
    // A stored name is base64-encoded by LoginProtocol; with no stored name, a fixed base64 value
    // is sent as username64 instead.
    const auto user64 = storedUserName.isNotEmpty() ? LoginProtocol::base64 (storedUserName)
                                                    : juce::String ("bm91c2VyCg==");
    return juce::URL (DeploymentConfig::downloadLogAddress())
        .withParameter ("username64", user64)
        .withParameter ("songid", songId)
        .withParameter ("playertype", "zorl");
}

juce::String SongDownloadService::storedUserName() const
{
    // Empty when there are no settings or no stored name, which makes downloadLogUrl use its fixed
    // value.
    return settings != nullptr ? settings->getValue (LoginService::userNameKey) : juce::String();
}

void SongDownloadService::sendDownloadLog (const juce::String& songId)
{
    // Sent with no worker thread, so no stop request can break it off; it blocks the caller until
    // the request ends.
    sendDownloadLogRequest (downloadLogUrl (storedUserName(), songId));
}
