#pragma once
#include <juce_data_structures/juce_data_structures.h>
#include "SongDownloadThreads.h"

/** Copies songs from the storage bucket into the songs folder, in the background (library rows)
    or in a modal progress window (the free song, missing set-list songs), and reports each
    download to the song service. Runs on the message thread; owned by the main component. */
class SongDownloadService
{
public:
    /** settings may be null (no stored user); host receives the row updates. */
    SongDownloadService (DownloadHost& host, OnlinePrompts& prompts, juce::PropertiesFile* settings);
    ~SongDownloadService();

    /** The row to download: a library row, or a set-list row whose songPath is its song file. */
    struct SongRow
    {
        int row = -1;
        juce::String songId;
        juce::String songPath;   ///< library: the list entry's url ("songs/" + movie); set list: the song file
        int songStatus = 0;
    };

    enum SongType { freeSong = 1, paidSong = 2 };

    /** Downloads a row's song. Without doDownload, only tells whether its movie is in the songs
        folder. A library row that is already downloaded (status 2) is not fetched again. Names that
        are not a song movie's and a song file's (SongFileNames) are refused. The download is
        reported to the service once the song is installed: a background download reports from
        its thread when it ends well. */
    bool downloadSongFromServer (const SongRow& row, bool doDownload, bool isSongLibrary, int songType,
                                 bool showProgress, bool showAlert);

    /** Downloads a movie and its song file from sourceBase into destBase. With showProgress runs the
        modal window and returns the outcome; without, returns once the background thread started.
        The files replace what was there only when they arrived whole and are a song. */
    bool downloadSong (int songType, const juce::String& movieName, const juce::String& metaName,
                       const juce::String& sourceBase, const juce::File& destBase, int row,
                       bool showProgress, bool showAlert);

    /** The modal window's title for a song type and movie name. */
    static juce::String progressTitle (int songType, const juce::String& movieName);

    /** The download log's address for a song, with the stored user or the placeholder. */
    static juce::URL downloadLogUrl (const juce::String& storedUserName, const juce::String& songId);

    /** Sends the download log request; the answer is only logged. */
    void sendDownloadLog (const juce::String& songId);

    /** The background thread of the last background download, if any. */
    SongDownloadBackgroundThread* getBackgroundThread() const { return backgroundThread.get(); }

private:
    bool startDownload (int songType, const juce::String& movieName, const juce::String& metaName,
                        const juce::String& sourceBase, const juce::File& destBase, int row,
                        bool showProgress, bool showAlert, const juce::URL& downloadLog);
    juce::String storedUserName() const;
    bool songAlreadyPresent (const juce::File& songMetaFile) const;
    bool runModal (const juce::String& title, DownloadJob job, bool showAlert);
    void reportIncomplete();

    DownloadHost& host;
    OnlinePrompts& prompts;
    juce::PropertiesFile* settings;
    std::unique_ptr<SongDownloadBackgroundThread> backgroundThread;
    std::unique_ptr<SongDownloadThreadWithProgress> progressThread;
};
