#include "ScoreImageCache.h"

juce::Image ScoreImageCache::get (const juce::File& file)
{
    if (! file.existsAsFile())
    {
        entries.erase (file.getFullPathName());
        return {};
    }

    auto& entry = entries[file.getFullPathName()];
    const auto size = file.getSize();
    const auto modified = file.getLastModificationTime();
    if (entry.size != size || entry.modified != modified)
    {
        entry.size = size;
        entry.modified = modified;
        entry.image = juce::ImageFileFormat::loadFrom (file);
        ++decodes;
    }
    return entry.image;
}
