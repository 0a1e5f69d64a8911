#pragma once
#include "SongListModel.h"

/** Fills the library from the local copy of the remote song list and the songs folder. */
namespace SongLibraryReader
{
    /** The entries of the local song list copy; none when the file is missing, unreadable, empty
        or not a JSON array. */
    juce::Array<juce::var> readSongListCopy (const juce::File& listFile);

    /** Empties the library and fills it: each remote entry once (merged with its local metadata
        file when present, left out when the WAV version is held locally), sorted by title, then every
        local metadata file not listed yet (an AAC file is left out when its WAV version exists). */
    void initSongLib (SongListModel& library, const juce::File& songsFolder,
                      const juce::String& listFileName, const juce::String& wildcard);

    /** initSongLib with the songs folder, the current list copy name and the song wildcard. */
    void initSongLib (SongListModel& library);
}
