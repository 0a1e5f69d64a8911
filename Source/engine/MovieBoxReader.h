#pragma once
#include <juce_core/juce_core.h>
#include <vector>

/** What the movie's header boxes say about each track, read directly from the
    file because FFmpeg does not expose all of it (the udta/name item, the
    movie time scale, the tkhd flags and alternate groups). */
struct MovieBoxInfo
{
    struct Track
    {
        juce::uint32 trackId = 0;
        juce::uint32 headerFlags = 0;       ///< tkhd flags: 1 = enabled, 2 = in movie, 4 = in preview
        int alternateGroup = 0;
        juce::uint64 duration = 0;          ///< in the movie's time scale
        juce::String handlerType;           ///< "soun", "vide", ...
        juce::String handlerName;
        juce::String userDataName;          ///< the udta/name item
        bool hasUserDataName = false;
        juce::int64 boxOffset = -1;         ///< where the trak box starts in the file

        bool isEnabled() const { return (headerFlags & 1) != 0; }
    };

    juce::uint32 movieTimeScale = 0;
    std::vector<Track> tracks;

    const Track* findTrack (juce::uint32 trackId) const;
};

/** A small reader of QuickTime box structure: finds "moov" and walks its
    mvhd, trak/tkhd, trak/mdia/hdlr and trak/udta/name boxes. */
class MovieBoxReader
{
public:
    /** Reads the movie header of a file; false with a reason when there is none. */
    static bool read (const juce::File& file, MovieBoxInfo& info, juce::String& error);

    /** Reads the movie header from a whole file image in memory. */
    static bool read (const void* data, size_t size, MovieBoxInfo& info, juce::String& error);

private:
    static bool read (juce::InputStream& in, MovieBoxInfo& info, juce::String& error);
    static void parseMovie (const juce::uint8* data, size_t size, juce::int64 fileOffset, MovieBoxInfo& info);
};
