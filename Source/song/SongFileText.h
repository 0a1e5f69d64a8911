#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** The text primitives that every song metadata file reader and writer shares.
    The file is never parsed as a script: each value is found by a plain search for
    its key marker and cut out up to an end marker. */
namespace SongFileText
{
    /** Byte offset in the UTF-8 text of the key marker's first occurrence, or -1. A key at position 0
        counts as absent: no key can stand on the file's first line. */
    int findKey (const juce::String& text, const juce::String& keyMarker);

    /** True when the key marker occurs at a position greater than 0. */
    bool hasKey (const juce::String& text, const juce::String& keyMarker);

    /** The text between the end of the key marker and the first end marker found from
        the key's position. nullopt when the key is absent; empty when no end marker follows. */
    std::optional<juce::String> rawValue (const juce::String& text, const juce::String& keyMarker,
                                          const juce::String& endMarker);

    /** As rawValue, ending at the first of any of the given end characters. */
    std::optional<juce::String> rawValueEndingAtAnyOf (const juce::String& text, const juce::String& keyMarker,
                                                       const juce::String& endCharacters);

    /** From the key's position: the text after the next opening marker up to the end marker after it.
        nullopt when the key or the opening marker is missing; empty when no end marker follows. */
    std::optional<juce::String> valueAfterOpening (const juce::String& text, const juce::String& keyMarker,
                                                   const juce::String& openingMarker, const juce::String& endMarker);

    /** A raw value with every apostrophe removed, then trimmed. */
    juce::String clean (const juce::String& rawValue);

    /** The cleaned value of a field that ends at the first ",", or nullopt when the key is absent. */
    std::optional<juce::String> fieldValue (const juce::String& text, const juce::String& keyMarker);

    /** An apostrophe-delimited list: from just after the key to the first "'," after the key;
        empty when the key or the end is missing. */
    juce::String listText (const juce::String& text, const juce::String& keyMarker);

    /** The integer that a text begins with after leading white space (an optional sign, then digits);
        0 without leading digits. Clamped to the int range instead of overflowing. */
    int leadingInt (const juce::String& text);

    /** A time or length read as a number; anything that is not a finite number within the range
        of a float reads as 0. */
    double readSeconds (const juce::String& text);

    /** A start time as the writers store it: single precision, at most six significant digits,
        no trailing zeros (printf's "%g"), independent of the process locale. */
    juce::String formatTime (float seconds);

    /** Walks a comma-separated list item by item, as the readers consume their lists:
        each item runs to the next comma and is dropped with it; the list ends when no text is left. */
    class ListCursor
    {
    public:
        explicit ListCursor (const juce::String& listText);

        /** True when no text is left. */
        bool isEmpty() const;

        /** The next item, trimmed; empty when the list is exhausted. */
        juce::String next();

    private:
        juce::String text;
        juce::CharPointer_UTF8 position;
    };

    /** All items of a comma-separated list, trimmed, as ListCursor yields them. */
    juce::StringArray splitList (const juce::String& listText);

    /** Reads a whole file as text (UTF-8, or the framework's fallback decoding for other bytes);
        empty for a missing file. */
    juce::String loadText (const juce::File& file);
}
