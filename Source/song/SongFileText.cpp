#include "SongFileText.h"
#include "base/PlayerLog.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace SongFileText
{
    namespace
    {
        // Song files are a few kilobytes; anything this large is not one and is not read into memory.
        constexpr juce::int64 maxSongFileBytes = 64 * 1024 * 1024;

        std::string_view bytesOf (const juce::String& text)
        {
            return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
        }

        /** The text from valueStart up to end; empty when there is no end after the start. */
        juce::String valueUpTo (std::string_view bytes, size_t valueStart, size_t end)
        {
            if (end == std::string_view::npos || end <= valueStart)
                return {};
            return juce::String::fromUTF8 (bytes.data() + valueStart, (int) (end - valueStart));
        }

        /** The value between the end of the key and the end position that findEnd finds from the key. */
        template <typename FindEnd>
        std::optional<juce::String> valueAfterKey (const juce::String& text, const juce::String& keyMarker, FindEnd findEnd)
        {
            const int k = findKey (text, keyMarker);
            if (k < 0)
                return std::nullopt;

            const auto bytes = bytesOf (text);
            return valueUpTo (bytes, (size_t) k + keyMarker.getNumBytesAsUTF8(), findEnd (bytes, (size_t) k));
        }
    }

    // Every marker is ASCII, so a search of the UTF-8 bytes finds exactly what a search by
    // characters finds, and a long file is searched at memory speed.
    int findKey (const juce::String& text, const juce::String& keyMarker)
    {
        const auto pos = bytesOf (text).find (bytesOf (keyMarker));
        const bool present = pos != std::string_view::npos && pos > 0 && pos <= (size_t) std::numeric_limits<int>::max();
        return present ? (int) pos : -1;
    }

    bool hasKey (const juce::String& text, const juce::String& keyMarker)
    {
        return findKey (text, keyMarker) > 0;
    }

    std::optional<juce::String> rawValue (const juce::String& text, const juce::String& keyMarker,
                                          const juce::String& endMarker)
    {
        return valueAfterKey (text, keyMarker, [&endMarker] (std::string_view bytes, size_t k) {
            return bytes.find (bytesOf (endMarker), k);
        });
    }

    std::optional<juce::String> rawValueEndingAtAnyOf (const juce::String& text, const juce::String& keyMarker,
                                                       const juce::String& endCharacters)
    {
        return valueAfterKey (text, keyMarker, [&endCharacters] (std::string_view bytes, size_t k) {
            return bytes.find_first_of (bytesOf (endCharacters), k);
        });
    }

    std::optional<juce::String> valueAfterOpening (const juce::String& text, const juce::String& keyMarker,
                                                   const juce::String& openingMarker, const juce::String& endMarker)
    {
        const int k = findKey (text, keyMarker);
        if (k < 0)
            return std::nullopt;

        const auto bytes = bytesOf (text);
        const auto open = bytes.find (bytesOf (openingMarker), (size_t) k);
        if (open == std::string_view::npos)
            return std::nullopt;

        const auto valueStart = open + openingMarker.getNumBytesAsUTF8();
        return valueUpTo (bytes, valueStart, bytes.find (bytesOf (endMarker), valueStart));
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
        // Times are kept as floats: a number beyond their range would become infinite there.
        const double value = text.getDoubleValue();
        return std::isfinite (value) && std::abs (value) <= std::numeric_limits<float>::max() ? value : 0.0;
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

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return {};
        return decodeText (bytes.getData(), bytes.getSize());
    }

    juce::String decodeText (const void* data, size_t size)
    {
        // The framework's decoder looks one byte past a text that is only a byte-order mark;
        // a terminating zero behind the bytes keeps that look inside the buffer.
        juce::MemoryBlock terminated (data, size);
        terminated.append ("", 1);
        return juce::String::createStringFromData (terminated.getData(), (int) size);
    }
}
