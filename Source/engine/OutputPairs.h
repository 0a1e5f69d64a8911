#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** The output pairs a track is heard on, as a set. Pair 1 is outputs 1/2 (Main, where the
    master volume acts), pair 2 is outputs 3/4 (Monitor, the in-ear mix), pair 3 is 5/6 and so
    on. An empty set mutes the track's outputs. A pair the device lacks is heard on Main. */
class OutputPairs
{
public:
    static constexpr int maxPairs = 16;
    static constexpr int mainPair = 1, monitorPair = 2;

    constexpr OutputPairs() = default;
    static constexpr OutputPairs fromBits (juce::uint32 bits) noexcept { return OutputPairs (bits & allBits); }
    static constexpr OutputPairs main() noexcept    { return OutputPairs (1u); }
    static constexpr OutputPairs monitor() noexcept { return OutputPairs (2u); }
    static constexpr OutputPairs both() noexcept    { return OutputPairs (3u); }
    static constexpr OutputPairs none() noexcept    { return OutputPairs (0u); }
    static constexpr OutputPairs single (int pair) noexcept { return OutputPairs (bitOf (pair)); }

    constexpr juce::uint32 bits() const noexcept { return mask; }
    constexpr bool isEmpty() const noexcept { return mask == 0; }
    constexpr bool contains (int pair) const noexcept { return (mask & bitOf (pair)) != 0; }
    constexpr OutputPairs with (int pair, bool on) const noexcept
    {
        return OutputPairs (on ? (mask | bitOf (pair)) : (mask & ~bitOf (pair)));
    }
    constexpr OutputPairs operator| (OutputPairs other) const noexcept { return OutputPairs (mask | other.mask); }
    constexpr bool operator== (OutputPairs other) const noexcept { return mask == other.mask; }
    constexpr bool operator!= (OutputPairs other) const noexcept { return mask != other.mask; }

    /** The highest pair in the set (0 when empty). */
    int highest() const noexcept;
    /** True when some pair of the set is beyond a device of devicePairs pairs. */
    bool exceeds (int devicePairs) const noexcept;
    /** What a device of devicePairs pairs plays: pairs it lacks are heard on Main. */
    OutputPairs onDevice (int devicePairs) const noexcept;

    /** "1/2 Main", "3/4 Monitor", "5/6", ... */
    static juce::String pairName (int pair);
    /** For the strip's button: "Main", "Mon", "Both", "Off", or the pairs as "5/6+7/8". */
    juce::String shortName() const;

    /** Pair numbers joined by '+' ("1+3"), "none" for the empty set. */
    juce::String toText() const;
    /** Reads toText's form, and "main", "monitor" and "both" (case ignored). */
    static std::optional<OutputPairs> fromText (const juce::String& text);

private:
    static constexpr juce::uint32 allBits = (1u << maxPairs) - 1u;
    static constexpr juce::uint32 bitOf (int pair) noexcept
    {
        return pair >= 1 && pair <= maxPairs ? 1u << (pair - 1) : 0u;
    }
    constexpr explicit OutputPairs (juce::uint32 bits) noexcept : mask (bits) {}
    juce::uint32 mask = 1u;
};
