/*
 * Answers the library's and set list's requests by forwarding them. Transport calls go to the
 * controller, the section display goes to the player host using the grid's model, and mix
 * restoring goes to the mix store. Window-only actions go to the Window callbacks given at
 * construction. The login service is optional and is set later.
 */
#include "LibraryWiring.h"
#include "PlayerHost.h"
#include "base/PlayerLog.h"
#include "mixer/SongMixStore.h"
#include "online/DeploymentConfig.h"
#include "online/LoginService.h"
#include "online/UserState.h"
#include "player/PlayerController.h"
#include "player/SectionGridComponent.h"

LibraryWiring::LibraryWiring (PlayerController& c, PlayerHost& h, SectionGridComponent& g, SongMixStore& m, Window w)
    : controller (c), playerHost (h), grid (g), mixStore (m), window (std::move (w))
{
}

bool LibraryWiring::loadSong (const juce::File& songFile)
{
    return window.loadSong (songFile);
}

void LibraryWiring::resetCurrentSong()
{
    controller.getTransport().resetCurrentSong();
}

void LibraryWiring::unloadCurrentSong()
{
    controller.getTransport().unloadCurrentSong();
}

void LibraryWiring::showSectionsOnTimeBar()
{
    auto& model = grid.getModel();
    // Copies the sections model's start and stop times, names and count onto the time bar.
    playerHost.setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.maxIndex);
}

void LibraryWiring::setCurrentSongTitle (const juce::String& title)
{
    // An empty title shows the placeholder text instead of a blank label.
    window.setSongTitle (title.isEmpty() ? juce::String ("No Song loaded") : title);
}

void LibraryWiring::showSongData (const SongRecord& song)
{
    window.showSongData (song);
}

void LibraryWiring::pressPlayButton()
{
    window.pressPlayButton();
}

void LibraryWiring::pressPlayerButton()
{
    window.pressPlayerButton();
}

int LibraryWiring::askUserLevel()
{
    // Until setLoginService is called, the stored user level is returned without asking anyone.
    return login != nullptr ? login->getUserLevel (true, true) : userState().gUserLevel;
}

void LibraryWiring::showLoggedIn()
{
    window.showLoggedIn();
}

void LibraryWiring::openSubscriptionPage()
{
    // Opens the configured subscription page in the system's default browser.
    juce::URL (DeploymentConfig::subscriptionPage()).launchInDefaultBrowser();
}

// The row menu's file maintenance comes with the song file tools; until then the choice is only logged.
void LibraryWiring::deleteSongFiles (int listType, int row)
{
    window.deleteSongFiles (listType, row);
}

void LibraryWiring::convertSongToWav (int row)
{
    window.convertSongToWav (row);
}

void LibraryWiring::restoreSongMix (const juce::String& songId)
{
    mixStore.restoreForSelectedSong (songId);
}

void LibraryWiring::adoptPlayingSong (const juce::String& songId)
{
    mixStore.showMixOfPlayingSong (songId);
}
