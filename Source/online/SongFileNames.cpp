/*
 * Checks and derives the names of a song's files. A song id is a name of letters, digits, '-' and
 * '_', followed by '_' and four digits. Its movie is the id plus .qzm or .mov, and its song file
 * is song_ plus the id plus .js. The derivers pull the movie name out of a list url, or out of a
 * song file's 'url' entry, by plain text search.
 */
#include "SongFileNames.h"

namespace
{
    const char* const nameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
}

namespace SongFileNames
{
    bool isPlainFileName (const juce::String& name)
    {
        // Rejects empty names, "." and "..", any slash, backslash or colon, and embedded NULs, so
        // the name cannot leave the folder it is joined to.
        return name.isNotEmpty() && name != "." && name != ".."
            && ! name.containsAnyOf ("/\\:") && ! name.containsChar (0);
    }

    bool isSongId (const juce::String& songId)
    {
        // For example, mySong_0012 splits into the name part mySong and the format code _0012;
        // mySong_00012 fails, since its last five characters do not start with '_'.
        const auto namePart = songId.dropLastCharacters (5);
        const auto formatCode = songId.getLastCharacters (5);
        return namePart.isNotEmpty() && namePart.containsOnly (nameCharacters)
            && formatCode.length() == 5 && formatCode[0] == '_' && formatCode.substring (1).containsOnly ("0123456789");
    }

    bool isSongMovieName (const juce::String& name)
    {
        const auto extension = name.fromLastOccurrenceOf (".", true, false).toLowerCase();
        return (extension == ".qzm" || extension == ".mov")
            && isSongId (name.dropLastCharacters (extension.length()));
    }

    bool isSongFileName (const juce::String& name)
    {
        // For example, song_mySong_0012.js loses its first 5 and last 3 characters, leaving
        // mySong_0012 to check as a song id.
        return name.startsWith ("song_") && name.endsWith (".js")
            && isSongId (name.substring (5).dropLastCharacters (3));
    }

    bool isScoreImageName (const juce::String& name)
    {
        const auto extension = name.fromLastOccurrenceOf (".", true, false).toLowerCase();
        const bool isImage = extension == ".png" || extension == ".jpg" || extension == ".jpeg" || extension == ".gif";
        return isImage && isPlainFileName (name) && ! name.startsWithIgnoreCase ("xyz.")
            && ! name.startsWithChar ('.') && ! name.startsWithIgnoreCase ("tmp");
    }

    juce::String movieNameFromUrl (const juce::String& urlValue)
    {
        // Drops the 6-character "songs/" prefix, so songs/mySong_0012.qzm gives mySong_0012.qzm;
        // the prefix itself is not checked.
        return urlValue.substring (6);
    }

    juce::String metadataNameFor (const juce::String& songId)
    {
        return "song_" + songId + ".js";
    }

    juce::String urlValueFromSongFileText (const juce::String& text)
    {
        const auto start = text.indexOf ("'url':");
        if (start < 0)
            return {};
        // Takes the value up to the first comma, with double quotes removed and ends trimmed:
        // 'url': "songs/a_0001.qzm", gives songs/a_0001.qzm.
        return text.substring (start + 6).upToFirstOccurrenceOf (",", false, false).removeCharacters ("\"").trim();
    }

    juce::String movieNameFromSongFileText (const juce::String& text)
    {
        // Spaces and tabs are removed first, so 'url': "songs/a_0001.qzm", still matches the
        // marker. A url outside songs/ gives an empty name.
        const auto compact = text.removeCharacters (" \t").trim();
        const juce::String marker { "'url':\"songs/" };
        const auto start = compact.indexOf (marker);
        if (start < 0)
            return {};
        return compact.substring (start + marker.length()).upToFirstOccurrenceOf ("\",", false, false);
    }
}
