#pragma once
#include <juce_graphics/juce_graphics.h>
#include <map>

/** Decoded score pages, kept so that a repaint or a scroll step never decodes a file again.
    A page is decoded anew only when its file changed (size or modification time). */
class ScoreImageCache
{
public:
    /** The decoded image of the file; invalid when it is missing or cannot be decoded. */
    juce::Image get (const juce::File& file);

    /** How many files were decoded so far (for tests and the log). */
    int decodeCount() const noexcept { return decodes; }

    void clear() { entries.clear(); }

private:
    struct Entry
    {
        juce::int64 size = -1;
        juce::Time modified;
        juce::Image image;
    };

    std::map<juce::String, Entry> entries;
    int decodes = 0;
};
