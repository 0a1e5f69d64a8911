#pragma once
#include <juce_core/juce_core.h>

/** The fields the library and the set list keep for one song. */
struct SongRecord
{
    juce::String songPath;        ///< metadata file path, or the remote entry's url
    juce::String songId;          ///< name part + "_" + four-digit format code
    juce::String songName;        ///< title
    juce::String key;
    juce::String time;            ///< "mm:ss", derived from length
    juce::String length;          ///< seconds as typed in the file
    juce::String songArtist;
    juce::String album;
    juce::String songGenre;
    juce::String songDecade;
    juce::String dateAdded;
    juce::String scoreFilename;
    int songStatus = 0;           ///< 1 remote, 2 downloaded, 4 set-list row, ...
    juce::StringArray stemNames;  ///< only for rows read from a local file
    bool segue = false;           ///< set list: this song runs straight into the next row's

    bool operator== (const SongRecord&) const;
};

/** The "mm:ss" text for a length in seconds: whole minutes and the whole seconds left over,
    both truncated toward zero; minutes are not limited to two digits (3725 -> "62:05").
    A length that is not a number, or too large for whole minutes, reads as "00:00". */
juce::String songTimeFromLength (const juce::String& lengthText);

/** List types of the song tables. */
enum SongListType
{
    libraryList = 1,
    setList = 2
};

/** Song statuses a reader sets. */
enum SongStatus
{
    statusRemote = 1,
    statusDownloaded = 2,
    statusInSetList = 4
};
