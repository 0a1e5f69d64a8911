#pragma once
#include <juce_core/juce_core.h>

/** File names of a song's download, as they come from the song list and from song files. Names
    from the network are checked before use: a song's files always stay in the songs folder. */
namespace SongFileNames
{
    /** True for a plain file name: not empty, no path separator, no drive, not "." or "..". */
    bool isPlainFileName (const juce::String& name);

    /** True for a song ID: a name part of letters, digits, "-" and "_", then "_" and a four-digit
        format code ("sqzm0089_0301"). */
    bool isSongId (const juce::String& songId);

    /** True for a song movie name that a download may write: a song ID + ".qzm" or ".mov". */
    bool isSongMovieName (const juce::String& name);

    /** True for a song file name that a download may write: "song_" + song ID + ".js". */
    bool isSongFileName (const juce::String& name);

    /** True for a score image name that a download may write: a plain name ending ".png", ".jpg",
        ".jpeg" or ".gif", and no marker file ("xyz.*"). */
    bool isScoreImageName (const juce::String& name);

    /** The movie file name of a 'url' value ("songs/" + name): the value without its first six characters. */
    juce::String movieNameFromUrl (const juce::String& urlValue);

    /** "song_" + song ID + ".js" */
    juce::String metadataNameFor (const juce::String& songId);

    /** The 'url' value of a song file as a set-list row reads it: after the first 'url': up to the next
        comma, without double quotes, trimmed. */
    juce::String urlValueFromSongFileText (const juce::String& text);

    /** The movie name a downloaded song file points at: with spaces and tabs removed, the text after
        the first 'url':"songs/ up to the next ", ; empty when the file names none. */
    juce::String movieNameFromSongFileText (const juce::String& text);
}
