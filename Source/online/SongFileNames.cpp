#include "SongFileNames.h"

namespace SongFileNames
{
    bool isPlainFileName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "." && name != ".."
            && ! name.containsAnyOf ("/\\:") && ! name.containsChar (0);
    }

    juce::String movieNameFromUrl (const juce::String& urlValue)
    {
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
        return text.substring (start + 6).upToFirstOccurrenceOf (",", false, false).removeCharacters ("\"").trim();
    }

    juce::String movieNameFromSongFileText (const juce::String& text)
    {
        const auto compact = text.removeCharacters (" \t").trim();
        const juce::String marker { "'url':\"songs/" };
        const auto start = compact.indexOf (marker);
        if (start < 0)
            return {};
        return compact.substring (start + marker.length()).upToFirstOccurrenceOf ("\",", false, false);
    }
}
