#pragma once
#include <juce_events/juce_events.h>
#include "SongDownloadService.h"
#include "library/SongDownloader.h"

class SongLibrary;

/** The library's song download: turns the library's requests into downloads of the song service
    and brings their outcome back into the library's rows and Status header. */
class LibrarySongDownloads : public SongDownloader,
                             private DownloadHost,
                             private juce::AsyncUpdater
{
public:
    /** settings may be null until the settings store is open (the download log then has no user). */
    LibrarySongDownloads (OnlinePrompts& prompts, juce::PropertiesFile* settings);
    ~LibrarySongDownloads() override;

    /** The library whose rows the downloads update; set once it exists. */
    void setLibrary (SongLibrary* library);

    /** The settings store, once open. */
    void setSettings (juce::PropertiesFile* settings);

    bool downloadSongFromServer (const DownloadRequest& request) override;

private:
    void setSongStatus (int row, int status) override;
    void songDataArrived (int row, const juce::File& songMetaFile) override;
    void downloadPercentageChanged() override;
    void handleAsyncUpdate() override;

    OnlinePrompts& prompts;
    SongLibrary* library = nullptr;
    std::unique_ptr<SongDownloadService> service;
};
