/*
 * Cuts a name to a UTF-8 byte budget by keeping whole characters until the next one would exceed
 * it.
 */
#include "TrackName.h"

namespace TrackName
{
    juce::String limited (const juce::String& name, int maxBytesOfUtf8)
    {
        if ((int) name.getNumBytesAsUTF8() <= maxBytesOfUtf8)
            return name;

        juce::String cut;
        int bytes = 0;
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        {
            auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*p);
            // With a limit of 4, "aé€" keeps "aé", which is 1 + 2 bytes, because € needs 3 more.
            if (bytes + size > maxBytesOfUtf8)
                break;
            cut += *p;
            bytes += size;
        }
        return cut;
    }
}
