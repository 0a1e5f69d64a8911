/*
 * Finds resources compiled into the program by scanning the generated name tables linearly; find
 * returns the first exact name match, and fileNamesEndingWith returns every match, sorted.
 */
#include "EmbeddedResource.h"
#include "BinaryData.h"

EmbeddedResource EmbeddedResource::find (const juce::String& fileName)
{
    for (int i = 0; i < QvBinaryData::namedResourceListSize; ++i)
    {
        if (fileName != QvBinaryData::originalFilenames[i])
            continue;

        int size = 0;
        const char* data = QvBinaryData::getNamedResource (QvBinaryData::namedResourceList[i], size);
        // A negative size is clamped to 0 so it cannot wrap to a huge size_t.
        return { data, (size_t) juce::jmax (0, size) };
    }
    return {};
}

juce::StringArray EmbeddedResource::fileNamesEndingWith (const juce::String& suffix)
{
    juce::StringArray names;
    for (int i = 0; i < QvBinaryData::namedResourceListSize; ++i)
        if (juce::String (QvBinaryData::originalFilenames[i]).endsWith (suffix))
            names.add (QvBinaryData::originalFilenames[i]);
    names.sort (false);
    return names;
}
