#pragma once
#include <gtest/gtest.h>
#include "support/TestHome.h"
#include "base/AppFolders.h"
#include "base/SettingsStore.h"
#include "library/LibraryHost.h"
#include "library/LibraryState.h"
#include "library/SetList.h"
#include "library/SongLibrary.h"
#include "library/SongListTable.h"
#include "online/DownloadState.h"
#include "library/LibrarySongDownloader.h"
#include "library/SongMixRestorer.h"
#include "online/UserState.h"
#include "player/PlayerState.h"
#include "song/SongListState.h"
#include "ui/SkinColours.h"

/** A song a test puts in the songs folder. */
struct SongSpec
{
    juce::String songId, title, artist = "Band", length = "200";
    bool withMovie = true;
};

/** Writes a song's metadata file (and, unless told otherwise, a placeholder movie file beside it). */
inline juce::File writeSong (const juce::File& folder, const SongSpec& s)
{
    folder.createDirectory();
    const auto movieName = s.songId + ".qzm";
    const auto text = "songlib.mixes.push({\n'mix': '" + s.title + "',\n'url':\"songs/" + movieName + "\",\n'vol': 200,\n'len': "
                      + s.length + ",\n'key': 'E',\n'artist': '" + s.artist + "',\n'album': 'Album',\n'genre': 'Rock',\n"
                      "'decade': '80s',\n'added': '2020',\n'chapName':' Intro,Verse',\n'chapTime':' 0,30',\n\n"
                      "'numStems': '2',\n't1': ['Drums,m0,s0,q0,l50,r50'],\n't2': ['Bass,m0,s0,q0,l50,r50'],\n'ix': 0,\n"
                      "'songId': '" + s.songId + "',\n'dlen': '00:00'\n\n});\n\n";
    auto file = folder.getChildFile ("song_" + s.songId + ".js");
    file.replaceWithText (text);
    if (s.withMovie)
        folder.getChildFile (movieName).replaceWithText ("movie");
    return file;
}

/** One entry of the remote song list. */
inline juce::var remoteEntry (const juce::String& songId, const juce::String& title, const juce::String& artist = "Remote")
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("songId", songId);
    entry->setProperty ("mix", title);
    entry->setProperty ("url", "songs/" + songId + ".qzm");
    entry->setProperty ("len", "180");
    entry->setProperty ("artist", artist);
    return juce::var (entry);
}

inline void writeSongListCopy (const juce::File& folder, const juce::Array<juce::var>& entries)
{
    folder.createDirectory();
    folder.getChildFile (songListState().gCurrentSongListFilename).replaceWithText (juce::JSON::toString (juce::var (entries)));
}

/** The window around the library as a test sees it: it records what it was asked and answers
    questions from a script. */
struct FakeLibraryHost : LibraryHost
{
    juce::StringArray alerts;      ///< "title | message"
    juce::StringArray questions;   ///< titles
    std::vector<int> answers;      ///< next answers; 1 when the script is used up
    juce::StringArray loaded;      ///< file names of loaded songs
    juce::StringArray failingSongs;   ///< file names that do not load
    juce::String currentTitle { "?" };
    SongRecord shownData;
    int resets = 0, unloads = 0, plays = 0, playerViews = 0, loggedIn = 0, subscriptionPages = 0;
    int userLevel = -1;

    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + " | " + message); }
    int askQuestion (const juce::String& title, const juce::String& message, const juce::String&, const juce::String&) override
    {
        questions.add (title + " | " + message);
        if (answers.empty())
            return 1;
        const int answer = answers.front();
        answers.erase (answers.begin());
        return answer;
    }
    bool loadSong (const juce::File& songFile) override
    {
        loaded.add (songFile.getFileName());
        return ! failingSongs.contains (songFile.getFileName()) && songFile.existsAsFile();
    }
    void resetCurrentSong() override { ++resets; }
    void unloadCurrentSong() override { ++unloads; }
    void showSectionsOnTimeBar() override {}
    void setCurrentSongTitle (const juce::String& title) override { currentTitle = title.isEmpty() ? "No Song loaded" : title; }
    void showSongData (const SongRecord& song) override { shownData = song; }
    void pressPlayButton() override { ++plays; }
    void pressPlayerButton() override { ++playerViews; }
    int askUserLevel() override { return userLevel; }
    void showLoggedIn() override { ++loggedIn; }
    void openSubscriptionPage() override { ++subscriptionPages; }
    void deleteSongFiles (int, int) override {}
    void convertSongToWav (int) override {}
};

struct FakeMix : SongMixRestorer
{
    juce::StringArray restored;
    void restoreSongMix (const juce::String& songId) override { restored.add (songId); }
    void adoptPlayingSong (const juce::String& songId) override { adopted.add (songId); }
    juce::StringArray adopted;
};

struct FakeDownloader : LibrarySongDownloader
{
    std::vector<DownloadRequest> requests;
    bool result = true;
    std::function<void (const DownloadRequest&)> onDownload;
    bool downloadSongFromServer (const DownloadRequest& r) override
    {
        requests.push_back (r);
        if (onDownload)
            onDownload (r);
        return result;
    }
};

/** A clean home and clean process-wide state for every library test. */
struct LibraryTest : ::testing::Test
{
    TestHome home;
    juce::File songs = AppFolders::getSongsFolder();
    juce::File settingsFile = home.path().getChildFile ("test.settings");
    std::unique_ptr<juce::PropertiesFile> settings = std::make_unique<juce::PropertiesFile> (settingsFile, SettingsStore::options());

    LibraryTest()
    {
        libraryState().reset();
        downloadState().reset();
        userState().reset();
        playerState().reset();
        songListState().reset();
        SkinColours::reset();
    }
    ~LibraryTest() override
    {
        libraryState().reset();
        downloadState().reset();
        userState().reset();
        playerState().reset();
    }
};

/** A library with fake host, mix and downloader, its set list saving to the test's settings. */
struct SongLibraryTest : LibraryTest
{
    FakeLibraryHost host;
    FakeMix mix;
    FakeDownloader downloader;
    SongLibrary lib { host, mix };

    SongLibraryTest()
    {
        lib.getSetList().setSettings (settings.get());
        lib.setDownloader (downloader);
    }
};

/** A set list of its own with fake host, mix and downloader, saving to the test's settings. */
struct SetListBase : LibraryTest
{
    FakeLibraryHost host;
    FakeMix mix;
    FakeDownloader downloader;
    SongListModel model { setList };
    SongListTable table { model, host };
    CurrentSong current;
    SetList list { model, host, mix, downloader, current };

    SetListBase() { list.setSettings (settings.get()); }
};
