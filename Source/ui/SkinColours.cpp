/*
 * Holds a table of numbered colours in file-level state, filled with start values at load and
 * optionally overwritten from a skin file in the songs folder. Parsing looks up each key gColN in
 * the file text, with a per-colour fallback when the key is absent. gCol reads the table.
 */
#include "SkinColours.h"
#include <array>

namespace SkinColours
{
    namespace
    {
        // Index 0 is unused, so colour n sits at index n.
        std::array<juce::uint32, numColours + 1> colours;
        bool graphicsOptionsFlag = false;

        // Fills the table with start values during this file's static initialisation.
        bool initialised = [] { reset(); return true; }();

        bool validIndex (int n) { return n >= 1 && n <= numColours; }

        int hexDigitValue (juce::juce_wchar c)
        {
            if (c >= '0' && c <= '9') return (int) (c - '0');
            if (c >= 'a' && c <= 'f') return (int) (c - 'a' + 10);
            if (c >= 'A' && c <= 'F') return (int) (c - 'A' + 10);
            return -1;
        }

        /** The order the colours are parsed in (gCol32 sits before gCol19). */
        std::vector<int> parseOrder()
        {
            std::vector<int> order;
            for (int n = 1; n <= 18; ++n) order.push_back (n);
            order.push_back (32);
            for (int n = 19; n <= 31; ++n) order.push_back (n);
            for (int n = 33; n <= numColours; ++n) order.push_back (n);
            return order;
        }
    }

    juce::uint32 startValue (int n)
    {
        if (n <= 3)  return 0xff80ccca;
        if (n == 4)  return 0x33000000;
        if (n <= 9)  return 0xff000000;
        if (n <= 11) return 0xffffffff;
        if (n <= 17) return 0xff000000;
        switch (n)
        {
            case 18: return 0xff2a3742;  case 19: return 0xff152731;  case 20: return 0xffff0000;
            case 21: return 0xffffffff;  case 22: return 0xffff1155;  case 23: return 0xff00ff00;
            case 24: return 0xffff0000;  case 25: return 0xff2a3742;  case 26: case 27: return 0xff000000;
            case 28: return 0xff00ffff;  case 29: return 0xff0000ff;  case 30: return 0xffff0000;
            case 31: return 0xff00ff00;  case 32: return 0xff2a3742;  case 33: return 0xff152731;
            case 34: case 35: case 36: return 0xffffffff;
            case 39: return 0xffffff00;
            case 45: case 48: return 0xffffa500;
            case 52: case 53: return 0xffffffff;
            case 54: case 55: case 56: return 0xffffa500;
            case 59: return 0x77000000;
            case 60: return 0xff90ee90;  case 61: return 0xffffff00;  case 62: return 0xff00008b;
            case 63: return 0xff443322;
            default: return 0xff000000;
        }
    }

    // Differs from startValue only for colours 12, 32, 60, 61 and 62, so a skin file that omits
    // one of these gives a different value than running without a skin file.
    juce::uint32 parseDefault (int n)
    {
        switch (n)
        {
            case 12: return 0x00ffffff;
            case 32: return 0xffff0000;
            case 60: return 0xff000000;
            case 61: return 0xffeeeeee;
            case 62: return 0xff000000;
            default: return startValue (n);
        }
    }

    juce::Colour gCol (int n)
    {
        jassert (validIndex (n));
        // In release builds, an out-of-range index gives a fully transparent colour instead of
        // reading outside the table.
        return juce::Colour (validIndex (n) ? colours[(size_t) n] : 0u);
    }

    juce::uint32 lookUp (const juce::String& text, const juce::String& key, juce::uint32 fallback)
    {
        const int start = text.indexOf (key);
        if (start < 0)
            return fallback;

        const int end = text.indexOfChar (start, ';');
        if (end < 0)
            return 0;

        juce::uint32 value = 0;
        // The value starts right after the key, and non-hex characters are skipped rather than
        // ending it. Only the last eight digits survive the shifts. For "gCol5=ff00ff00;", the '='
        // is skipped and the value is 0xff00ff00.
        for (int i = start + key.length(); i < end; ++i)
            if (const int digit = hexDigitValue (text[i]); digit >= 0)
                value = (value << 4) | (juce::uint32) digit;
        return value;
    }

    void parseGraphicsProps (const juce::String& text)
    {
        // Every colour is overwritten, so a colour the file omits falls back to parseDefault, not
        // to its current value.
        for (int n : parseOrder())
            colours[(size_t) n] = lookUp (text, "gCol" + juce::String (n), parseDefault (n));
    }

    bool graphicsOptions() { return graphicsOptionsFlag; }

    void loadFromSongsFolder (const juce::File& songsFolder)
    {
        // Only this start-up path sets the flag; reload leaves it as it is.
        if (reload (songsFolder))
            graphicsOptionsFlag = true;
    }

    bool reload (const juce::File& songsFolder)
    {
        auto file = songsFolder.getChildFile ("xyz.ggg");
        if (! file.existsAsFile())
            return false;
        parseGraphicsProps (file.loadFileAsString());
        return true;
    }

    void reset()
    {
        // Starts at 1 to match the 1-based indices; slot 0 stays zero.
        for (int n = 1; n <= numColours; ++n)
            colours[(size_t) n] = startValue (n);
        graphicsOptionsFlag = false;
    }
}
