/*
 * Stores the set as bits, with pair n at bit n−1, so Main is bit 0 and Monitor bit 1. highest()
 * feeds exceeds(), which onDevice() uses to move pairs a device lacks onto Main. toText() and
 * fromText() read each other's form.
 */
#include "OutputPairs.h"

int OutputPairs::highest() const noexcept
{
    // Scans downward, so the first hit is the highest; an empty set falls through to 0.
    for (int pair = maxPairs; pair >= 1; --pair)
        if (contains (pair))
            return pair;
    return 0;
}

bool OutputPairs::exceeds (int devicePairs) const noexcept
{
    return highest() > devicePairs;
}

OutputPairs OutputPairs::onDevice (int devicePairs) const noexcept
{
    if (! exceeds (devicePairs))
        return *this;
    // Keeps only the pairs the device has, then always adds Main: {1,3} (0b101) on a two-pair
    // device keeps 0b01, and {3} alone keeps nothing and becomes Main.
    const auto kept = devicePairs >= maxPairs ? mask : mask & ((1u << juce::jmax (0, devicePairs)) - 1u);
    return OutputPairs (kept | 1u);
}

juce::String OutputPairs::pairName (int pair)
{
    const auto outputs = juce::String (2 * pair - 1) + "/" + juce::String (2 * pair);
    if (pair == mainPair)
        return outputs + " Main";
    if (pair == monitorPair)
        return outputs + " Monitor";
    return outputs;
}

juce::String OutputPairs::shortName() const
{
    if (*this == main())    return "Main";
    if (*this == monitor()) return "Mon";
    if (*this == both())    return "Both";
    if (isEmpty())          return "Off";
    juce::StringArray names;
    for (int pair = 1; pair <= maxPairs; ++pair)
        if (contains (pair))
            names.add (pairName (pair).upToFirstOccurrenceOf (" ", false, false));
    return names.joinIntoString ("+");
}

juce::String OutputPairs::toText() const
{
    if (isEmpty())
        return "none";
    juce::StringArray numbers;
    for (int pair = 1; pair <= maxPairs; ++pair)
        if (contains (pair))
            numbers.add (juce::String (pair));
    return numbers.joinIntoString ("+");
}

std::optional<OutputPairs> OutputPairs::fromText (const juce::String& text)
{
    const auto t = text.trim().toLowerCase();
    if (t == "main")    return main();
    if (t == "monitor") return monitor();
    if (t == "both")    return both();
    if (t == "none")    return none();

    auto pairs = none();
    for (const auto& item : juce::StringArray::fromTokens (t, "+", ""))
    {
        const int pair = item.getIntValue();
        // Rejects empty tokens, signs and out-of-range numbers, so "1+17" or "-2" gives nullopt; a
        // repeat such as "1+1" just sets the same bit again.
        if (item.isEmpty() || ! item.containsOnly ("0123456789") || pair < 1 || pair > maxPairs)
            return std::nullopt;
        pairs = pairs.with (pair, true);
    }
    // The empty set is read only from "none".
    return pairs.isEmpty() ? std::nullopt : std::optional<OutputPairs> (pairs);
}
