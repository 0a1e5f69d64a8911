#pragma once
#include <juce_graphics/juce_graphics.h>

/** The 69 numbered skin colours gCol1 ... gCol69 that most drawing code reads,
    with their start values, overridable by the skin colour file "xyz.ggg". */
namespace SkinColours
{
    constexpr int numColours = 69;

    /** Colour n (1 ... 69) as it is now. */
    juce::Colour gCol (int n);

    /** Value without a skin file, and value when the skin file does not name the colour. */
    juce::uint32 startValue (int n);
    juce::uint32 parseDefault (int n);

    /** One key's value by the skin file's lookup rule: the first occurrence of the key
        text, the hex digits up to the next ';' (low 32 bits), 0 without a ';',
        the fallback when the key does not occur. */
    juce::uint32 lookUp (const juce::String& text, const juce::String& key, juce::uint32 fallback);

    /** Sets every colour from a skin file's text. */
    void parseGraphicsProps (const juce::String& text);

    /** True when a skin file was found at start-up. */
    bool graphicsOptions();

    /** At start-up: when "xyz.ggg" exists, sets the graphics-options flag and parses it. */
    void loadFromSongsFolder (const juce::File& songsFolder);

    /** On request: parses "xyz.ggg" again when it exists. Returns whether it did. */
    bool reload (const juce::File& songsFolder);

    /** Back to the start values, flag cleared (tests). */
    void reset();
}

/** Shorthand used by the drawing code. */
inline juce::Colour gCol (int n) { return SkinColours::gCol (n); }
