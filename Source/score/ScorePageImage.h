#pragma once
#include <juce_graphics/juce_graphics.h>
#include <optional>

/** Score pages come from the storage and from the songs folder, so their size is read from the
    image's own header before anything is decoded: a few kilobytes can declare a picture of
    terabytes, which decoding would try to allocate. */
namespace ScorePageImage
{
    enum class Format { png, jpeg, gif };

    /** The largest page decoded: 50 megapixels (200 MB decoded). */
    constexpr juce::int64 maxPixels = 50'000'000;

    /** What an image's header declares. */
    struct Header
    {
        Format format;
        juce::int64 width = 0, height = 0;

        juce::int64 pixels() const noexcept { return width * height; }
    };

    /** The format and size from the start of an image (PNG IHDR, JPEG SOF, GIF screen descriptor);
        nullopt when the bytes are not one of these or their header is damaged. Reads only as far as
        the header (for a JPEG, past the segments before its frame header). */
    std::optional<Header> readHeader (juce::InputStream& in);

    /** The format a file name claims by its extension (.png, .jpg, .jpeg, .gif); nullopt for others. */
    std::optional<Format> formatClaimedBy (const juce::String& fileName);

    /** Why a page is not shown. */
    enum class Problem { none, unreadable, notTheClaimedImage, tooLarge };

    /** A decoded page, or why it was not decoded. */
    struct Decoded
    {
        juce::Image image;                  ///< valid when the page may be shown
        Problem problem = Problem::none;
        juce::String refusal;               ///< the problem in words, for the log and the user
    };

    /** Decodes a page whose header is the format its name claims (the file's own name unless
        another is given: a download's temporary file stands for its page) and whose size is within
        maxPixels, with that format's decoder only; a page that does not decode whole, at the size
        its header declares, is not the image it claims. */
    Decoded decode (const juce::File& file, const juce::String& claimedName = {});
}
