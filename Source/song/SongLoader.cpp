/*
 * Loads a song from its metadata file. The text is read, and the movie name in it becomes a file
 * beside the metadata file. The movie is opened through the load target, and only then is the
 * metadata read into the section model. Each failure stops the load at its step and returns false.
 */
#include "SongLoader.h"
#include "SongFileText.h"
#include "SongMetadataReader.h"
#include "SongState.h"
#include "base/PlayerLog.h"

juce::String movieNameFromText (const juce::String& text)
{
    // A text without the url entry, or without its closing quote and comma, gives an empty name,
    // which movieFileFor then refuses.
    return SongFileText::rawValue (text, "'url':\"songs/", "\",").value_or (juce::String());
}

juce::File movieFileFor (const juce::File& songFile, const juce::String& movieName)
{
    const bool plainName = movieName.isNotEmpty() && movieName != "." && movieName != ".."
                           && ! movieName.containsAnyOf ("/\\") && ! movieName.containsChar (0);
    // A refused name returns a null File, which getFileData then treats as a missing movie.
    if (! plainName)
    {
        plog ("*** movie name refused: " + movieName);
        return {};
    }
    return songFile.getParentDirectory().getChildFile (movieName);
}

bool getFileData (const juce::String& path, SectionModelData& model, SongLoadTarget& target, bool reportFailures)
{
    const juce::File songFile (path);
    auto& state = songState();
    // The current song file is set before any check, so it changes even when the load then fails.
    state.gSongFile = songFile;
    plog ("*** gSongFile = " + path);

    if (! songFile.existsAsFile())
    {
        plog ("*** song data file missing: " + path);
        if (reportFailures)
            target.showAlert ("The song data file does not exist" + songFile.getFullPathName(),
                          "Sorry, the song data file does not exist");
        return false;
    }

    const auto text = SongFileText::loadText (songFile);
    state.gSongMovieName = movieNameFromText (text);
    const auto movieFile = movieFileFor (songFile, state.gSongMovieName);
    plog ("*** movie path = " + movieFile.getFullPathName());

    // This case never shows an alert, whatever reportFailures says.
    if (! movieFile.existsAsFile())
    {
        plog ("*** movie file missing, song leaves the set list");
        target.removeCurrentSongFromSetList();
        return false;
    }

    if (! target.openMovie (movieFile))
    {
        plog ("*** movie does not open: " + movieFile.getFullPathName());
        if (reportFailures)
            target.showAlert ("Couldn't load the .mov file: " + movieFile.getFullPathName(),
                          "Sorry, couldn't load the .mov file");
        return false;
    }

    // Read only after the movie is open, since readMetadata takes the time bar range and the end
    // of the last section from the target's movie duration.
    readMetadata (text, model, target);
    return true;
}
