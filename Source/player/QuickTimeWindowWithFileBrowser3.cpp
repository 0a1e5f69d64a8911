/*
 * Hosts a movie player with a file field laid over its bottom edge. Choosing a file in the field
 * reads the song's metadata text, derives the movie file from it, loads that movie with all tracks
 * enabled, and broadcasts a change. Each failure stops the load and is reported through the
 * optional showMessage callback, so nothing is shown when that callback is unset.
 */
#include "QuickTimeWindowWithFileBrowser3.h"
#include "song/SongFileText.h"
#include "song/SongLoader.h"

QuickTimeWindowWithFileBrowser3::QuickTimeWindowWithFileBrowser3 (QuickTimeMovieComponent::MediaOpener opener,
                                                                  AudioOutput* output)
    : movieComponent (std::move (opener), output),
      fileChooser ("song js file", {}, true, false, false, "*.*", {}, "(choose a song .js (meta data) file)")
{
    fileChooser.setBrowseButtonText ("browse");
    // Registered here and removed in the destructor, so the field does not call back into a
    // destroyed window.
    fileChooser.addListener (this);
    addAndMakeVisible (movieComponent);
    addAndMakeVisible (fileChooser);
}

QuickTimeWindowWithFileBrowser3::~QuickTimeWindowWithFileBrowser3()
{
    fileChooser.removeListener (this);
}

void QuickTimeWindowWithFileBrowser3::resized()
{
    movieComponent.setBounds (getLocalBounds());
    // The field covers the bottom 24 pixels of the movie rather than taking space from it, because
    // the movie keeps the whole local area.
    fileChooser.setBounds (getLocalBounds().removeFromBottom (24));
}

void QuickTimeWindowWithFileBrowser3::moved()
{
    resized();
}

void QuickTimeWindowWithFileBrowser3::filenameComponentChanged (juce::FilenameComponent*)
{
    loadSongDataFile (fileChooser.getCurrentFile());
}

bool QuickTimeWindowWithFileBrowser3::loadSongDataFile (const juce::File& songFile)
{
    auto say = [this] (const juce::String& title, const juce::String& message)
    {
        if (showMessage)
            showMessage (title, message);
    };

    if (! songFile.existsAsFile())
    {
        say ("Sorry, the song data file does not exist", "The song data file does not exist");
        return false;
    }

    const auto movieFile = movieFileFor (songFile, movieNameFromText (SongFileText::loadText (songFile)));
    if (! movieFile.existsAsFile())
    {
        say ("Sorry, the QuickTime file does not exist", "The QuickTime file does not exist");
        return false;
    }
    if (! movieComponent.loadMovie (movieFile, false))
    {
        say ("Sorry, couldn't load the .mov file", "Couldn't load the .mov file");
        return false;
    }
    movieComponent.enableAllTracks();
    // songLoaded is set only after the movie has loaded and its tracks are enabled, and before
    // listeners are notified, so they see it true.
    songLoaded = true;
    sendChangeMessage();
    return true;
}
