#pragma once
#include "song/SectionModelData.h"

/** The song data fields of the main component, as the writers take them. */
struct SongDataFields
{
    juce::String title, length, key, artist, album, genre, decade, dateAdded, songId;
};

/** Builds the metadata text of a song: the script form of a song file, or with jsonForm
    the object form of a song list entry. Each value, section name and start time is cut to
    100 characters. Fails, leaving out untouched, when a stem name is too long for its stem line. */
juce::Result buildSongData (juce::String& out, bool jsonForm, const SongDataFields& fields,
                            const juce::String& movieName, const SectionModelData& sections,
                            const juce::StringArray& stemNames);

/** The text the save writes: the header from the fields, the section lists from the model, the
    old file's 'numStems' and stem lines (or the fourteen default stem lines), the closing fields. */
juce::String buildSavedSongText (const juce::String& oldText, const SongDataFields& fields,
                                 const juce::String& movieName, const SectionModelData& sections);

/** Rewrites a song's metadata file with buildSavedSongText. The new text goes to a temporary
    file in the same folder that then replaces the old one, so a failed write leaves the old file whole. */
juce::Result saveSongFile (const juce::File& songFile, const SongDataFields& fields,
                           const juce::String& movieName, const SectionModelData& sections);

/** Replaces a file's content atomically (AtomicFile: its temporary is named "tmp*.tmp", which the
    start-up clean-up removes should the program stop half-way). */
juce::Result replaceFileContent (const juce::File& file, const juce::String& text);
