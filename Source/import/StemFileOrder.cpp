#include "StemFileOrder.h"
#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
    juce::String fileNamePart (const juce::String& pathOrName)
    {
        // Paths may come from either platform's separators.
        return pathOrName.fromLastOccurrenceOf ("/", false, false)
                         .fromLastOccurrenceOf ("\\", false, false);
    }

    /** A leading decimal integer as a "%d" conversion reads it: blanks, a sign, digits. */
    std::optional<long long> leadingInteger (const char* text)
    {
        auto* p = text;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
            ++p;

        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = (*p++ == '-');

        if (*p < '0' || *p > '9')
            return std::nullopt;

        long long value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min (value * 10 + (*p - '0'), (long long) 1e15);   // saturate, no overflow

        return negative ? -value : value;
    }

    int compareBytes (const char* a, const char* b)
    {
        return std::strcmp (a, b);   // strcmp compares as unsigned char, the shorter prefix first
    }
}

namespace StemFileOrder
{
    bool comesBefore (const juce::String& a, const juce::String& b)
    {
        auto nameA = fileNamePart (a);
        auto nameB = fileNamePart (b);
        auto* textA = nameA.toRawUTF8();
        auto* textB = nameB.toRawUTF8();

        auto numberA = leadingInteger (textA);
        auto numberB = leadingInteger (textB);

        if (numberA && numberB)
            return *numberA < *numberB;

        return compareBytes (textA, textB) < 0;
    }
}

void sortStemFiles (juce::StringArray& files)
{
    std::stable_sort (files.begin(), files.end(), StemFileOrder::comesBefore);
}
