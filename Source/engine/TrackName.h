#pragma once
#include <juce_core/juce_core.h>

/** Track names (the udta/name item) hold at most 255 bytes of UTF-8. */
namespace TrackName
{
    constexpr int maxBytes = 255;

    /** `name` cut to at most maxBytes of UTF-8 without splitting a character. */
    juce::String limited (const juce::String& name, int maxBytesOfUtf8 = maxBytes);
}
