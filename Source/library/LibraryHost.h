#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "song/SongRecord.h"

/** What the song library and the set list need of the window around them: dialogs, the player
    and the controls that show the current song. The main component implements it.
    The dialogs default to modal message boxes; tests override them. */
class LibraryHost
{
public:
    virtual ~LibraryHost() = default;

    /** A modal warning box with one "OK" button; gShowingAlert is set while it is open. */
    virtual void showAlert (const juce::String& title, const juce::String& message);

    /** A modal question: 1 for the first button (Return), 0 for the second (Escape). */
    virtual int askQuestion (const juce::String& title, const juce::String& message,
                             const juce::String& okText, const juce::String& cancelText);

    /** Loads the song of a metadata file into the player; false when it could not be loaded. */
    virtual bool loadSong (const juce::File& songFile) = 0;

    /** Resets the current song (stopped at its start); unload also closes it. */
    virtual void resetCurrentSong() = 0;
    virtual void unloadCurrentSong() = 0;

    /** Hands the section model (empty when no song is loaded) to the time bar. */
    virtual void showSectionsOnTimeBar() = 0;

    /** The current song label; "No Song loaded" when the title is empty. */
    virtual void setCurrentSongTitle (const juce::String& title) = 0;

    /** Fills the song data fields: ID, title, key, length, artist, album, genre, decade, date added. */
    virtual void showSongData (const SongRecord& song) = 0;

    /** Presses the play button and the "player button" (the Player view). */
    virtual void pressPlayButton() = 0;
    virtual void pressPlayerButton() = 0;

    /** The user level after asking the song service (may show the login dialog); -3 without a connection. */
    virtual int askUserLevel() = 0;

    /** The login button now reads "Logout". */
    virtual void showLoggedIn() = 0;

    /** The song service's subscription page in the default web browser. */
    virtual void openSubscriptionPage() = 0;

    /** The row menu's file maintenance items: delete a row's song files, convert the song to WAV. */
    virtual void deleteSongFiles (int listType, int row) = 0;
    virtual void convertSongToWav (int row) = 0;
};
