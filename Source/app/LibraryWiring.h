#pragma once
#include "library/LibraryHost.h"
#include "library/SongMixRestorer.h"

class PlayerController;
class PlayerHost;
class SectionGridComponent;
class SongMixStore;
class LoginService;

/** What the library and the set list need of the main window: loading a song into the player,
    the current song's title and data fields, the play and player buttons, the user level and
    the saved mix of the song being selected. */
class LibraryWiring : public LibraryHost,
                      public SongMixRestorer
{
public:
    /** The main window's own parts, as calls. */
    struct Window
    {
        std::function<bool (const juce::File&)> loadSong;
        std::function<void (const juce::String&)> setSongTitle;
        std::function<void (const SongRecord&)> showSongData;
        std::function<void()> pressPlayButton, pressPlayerButton, showLoggedIn;
        std::function<void (int listType, int row)> deleteSongFiles;
        std::function<void (int row)> convertSongToWav;
    };

    LibraryWiring (PlayerController& controller, PlayerHost& playerHost, SectionGridComponent& grid,
                   SongMixStore& mixStore, Window window);

    /** The login service, once the settings are open (until then the level is asked of nobody). */
    void setLoginService (LoginService* service) { login = service; }

    // LibraryHost
    bool loadSong (const juce::File& songFile) override;
    void resetCurrentSong() override;
    void unloadCurrentSong() override;
    void showSectionsOnTimeBar() override;
    void setCurrentSongTitle (const juce::String& title) override;
    void showSongData (const SongRecord& song) override;
    void pressPlayButton() override;
    void pressPlayerButton() override;
    int askUserLevel() override;
    void showLoggedIn() override;
    void openSubscriptionPage() override;
    void deleteSongFiles (int listType, int row) override;
    void convertSongToWav (int row) override;

    // SongMixRestorer
    void restoreSongMix (const juce::String& songId) override;
    void adoptPlayingSong (const juce::String& songId) override;

private:
    PlayerController& controller;
    PlayerHost& playerHost;
    SectionGridComponent& grid;
    SongMixStore& mixStore;
    Window window;
    LoginService* login = nullptr;
};
