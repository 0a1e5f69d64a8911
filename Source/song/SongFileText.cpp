#include "SongFileText.h"
#include "app/PlayerLog.h"
#include <charconv>
#include <cmath>
#include <limits>

namespace SongFileText
{
    namespace
    {
        // Song files are a few kilobytes; anything this large is not one and is not read into memory.
        constexpr juce::int64 maxSongFileBytes = 64 * 1024 * 1024;

        std::optional<juce::String> valueBetween (const juce::String& text, int keyPos, int keyLength, int endPos)
        {
            if (keyPos < 0)
                return std::nullopt;
            if (endPos < 0)
                return juce::String();
            return text.substring (keyPos + keyLength, endPos);
        }
    }

    int findKey (const juce::String& text, const juce::String& keyMarker)
    {
        const int pos = text.indexOf (keyMarker);
        return pos > 0 ? pos : -1;
    }

    bool hasKey (const juce::String& text, const juce::String& keyMarker)
    {
        return findKey (text, keyMarker) > 0;
    }

    std::optional<juce::String> rawValue (const juce::String& text, const juce::String& keyMarker,
                                          const juce::String& endMarker)
    {
        const int k = findKey (text, keyMarker);
        const int e = k < 0 ? -1 : text.indexOf (k, endMarker);
        return valueBetween (text, k, keyMarker.length(), e);
    }

    std::optional<juce::String> rawValueEndingAtAnyOf (const juce::String& text, const juce::String& keyMarker,
                                                       const juce::String& endCharacters)
    {
        const int k = findKey (text, keyMarker);
        const int e = k < 0 ? -1 : text.indexOfAnyOf (endCharacters, k);
        return valueBetween (text, k, keyMarker.length(), e);
    }

    juce::String clean (const juce::String& raw)
    {
        return raw.removeCharacters ("'").trim();
    }

    std::optional<juce::String> fieldValue (const juce::String& text, const juce::String& keyMarker)
    {
        if (auto raw = rawValue (text, keyMarker, ","))
            return clean (*raw);
        return std::nullopt;
    }

    juce::String listText (const juce::String& text, const juce::String& keyMarker)
    {
        return rawValue (text, keyMarker, "',").value_or (juce::String());
    }

    int leadingInt (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (p.isWhitespace())
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        juce::int64 value = 0;
        constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
        while (p.isDigit())
        {
            value = juce::jmin (limit, value * 10 + (p.getAndAdvance() - '0'));
        }

        const auto signedValue = negative ? -value : value;
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), signedValue);
    }

    double readSeconds (const juce::String& text)
    {
        const double value = text.getDoubleValue();
        return std::isfinite (value) ? value : 0.0;
    }

    juce::String formatTime (float seconds)
    {
        char buffer[64];
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), (double) seconds,
                                           std::chars_format::general, 6);
        return juce::String (buffer, (size_t) (result.ptr - buffer));
    }

    //==============================================================================
    ListCursor::ListCursor (const juce::String& listText)
        : text (listText), position (text.getCharPointer())
    {
    }

    bool ListCursor::isEmpty() const
    {
        return position.isEmpty();
    }

    juce::String ListCursor::next()
    {
        const auto start = position;
        while (! position.isEmpty() && *position != ',')
            ++position;

        juce::String item (start, position);
        if (! position.isEmpty())
            ++position;   // the comma goes with its item
        return item.trim();
    }

    juce::StringArray splitList (const juce::String& listText)
    {
        juce::StringArray items;
        for (ListCursor cursor (listText); ! cursor.isEmpty();)
            items.add (cursor.next());
        return items;
    }

    juce::String loadText (const juce::File& file)
    {
        if (! file.existsAsFile())
            return {};

        if (file.getSize() > maxSongFileBytes)
        {
            plog ("*** song file too large to be a song file, not read: " + file.getFullPathName());
            return {};
        }

        return file.loadFileAsString();
    }
}
