/*
 * Checks an image file's own header bytes against the format its name claims and against a pixel
 * limit, and only then decodes it. readHeader dispatches on the first bytes to per-format parsers
 * that walk just far enough to find the size the decoder will allocate. decode combines this with
 * formatClaimedBy, rewinds the stream and decodes, then compares the result's size with the
 * header. PNG and JPEG are decoded from the file path with library error handling that returns a
 * failure. GIF goes through the framework's decoder on the same stream. Each refusal comes back as
 * a Decoded holding a Problem and a readable reason.
 */
#include "ScorePageImage.h"
#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace ScorePageImage
{
    namespace
    {
        bool readBytes (juce::InputStream& in, juce::uint8* dest, int count)
        {
            // A short read, at the end of the file, counts as failure.
            return in.read (dest, count) == count;
        }

        juce::int64 bigEndian32 (const juce::uint8* p)
        {
            // Assembled into a 64-bit value so a 32-bit field above the int range stays positive
            // and can be rejected.
            return ((juce::int64) p[0] << 24) | ((juce::int64) p[1] << 16) | ((juce::int64) p[2] << 8) | (juce::int64) p[3];
        }

        int bigEndian16 (const juce::uint8* p)    { return (p[0] << 8) | p[1]; }
        int littleEndian16 (const juce::uint8* p) { return p[0] | (p[1] << 8); }

        std::optional<Header> pngHeader (juce::InputStream& in)
        {
            // The signature's last 4 bytes, then the first chunk, which must be IHDR of 13 bytes.
            juce::uint8 b[4 + 8 + 8];
            // The stream already stands after the first 4 bytes, so these 20 bytes cover the rest
            // of the signature, the chunk length, the chunk type, width and height.
            if (! readBytes (in, b, (int) sizeof (b)) || std::memcmp (b, "\r\n\x1a\n", 4) != 0
                || bigEndian32 (b + 4) != 13 || std::memcmp (b + 8, "IHDR", 4) != 0)
                return std::nullopt;
            const auto width = bigEndian32 (b + 12), height = bigEndian32 (b + 16);
            // The size must be nonzero and fit an int, because it becomes the image's dimensions.
            if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
                return std::nullopt;
            return Header { Format::png, width, height };
        }

        bool isStartOfFrame (int marker)
        {
            // SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
            return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        }

        bool hasNoLength (int marker)
        {
            return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);   // TEM, RST0 to RST7
        }

        std::optional<Header> jpegHeader (juce::InputStream& in)
        {
            // After SOI: segments until the frame header. Each segment is 0xFF, a marker (any
            // number of 0xFF fill bytes before it) and, for most, a 16-bit length that counts itself.
            for (;;)
            {
                juce::uint8 byte = 0;
                if (! readBytes (in, &byte, 1) || byte != 0xff)
                    return std::nullopt;
                // Starting at 0xFF makes the loop read at least once and swallow any fill bytes
                // before the marker.
                int marker = 0xff;
                while (marker == 0xff)
                {
                    if (! readBytes (in, &byte, 1))
                        return std::nullopt;
                    marker = byte;
                }
                if (marker == 0xd8 || marker == 0xd9 || marker == 0xda || marker == 0x00)
                    return std::nullopt;   // a second SOI, the end or the scan before any frame header
                // Markers without a length carry no payload, so the next marker follows at once.
                if (hasNoLength (marker))
                    continue;

                juce::uint8 lengthBytes[2];
                if (! readBytes (in, lengthBytes, 2))
                    return std::nullopt;
                const int length = bigEndian16 (lengthBytes);
                // A length below 2 cannot even count itself and would move the position backwards.
                if (length < 2)
                    return std::nullopt;

                if (isStartOfFrame (marker))
                {
                    juce::uint8 frame[5];   // precision, height, width
                    // The segment must be long enough to hold the precision and both dimensions.
                    if (length < 2 + (int) sizeof (frame) || ! readBytes (in, frame, (int) sizeof (frame)))
                        return std::nullopt;
                    const int height = bigEndian16 (frame + 1), width = bigEndian16 (frame + 3);
                    // A height of 0 is given later in the scan (DNL): no size to check beforehand.
                    if (width == 0 || height == 0)
                        return std::nullopt;
                    return Header { Format::jpeg, width, height };
                }

                // The length counts its own 2 bytes, so a length of 16 skips the 14 payload bytes
                // that follow.
                const auto next = in.getPosition() + length - 2;
                // A segment claiming to run past the end of a stream of known length is refused
                // instead of seeking beyond it.
                if (in.getTotalLength() >= 0 && next > in.getTotalLength())
                    return std::nullopt;
                if (! in.setPosition (next))
                    return std::nullopt;
            }
        }

        bool skipGifSubBlocks (juce::InputStream& in)
        {
            for (;;)
            {
                juce::uint8 size = 0;
                if (! readBytes (in, &size, 1))
                    return false;
                // A zero size byte ends the chain of sub-blocks.
                if (size == 0)
                    return true;
                if (! in.setPosition (in.getPosition() + size))
                    return false;
            }
        }

        std::optional<Header> gifHeader (juce::InputStream& in)
        {
            // The decoder allocates the first frame's size (its image descriptor), not the screen's:
            // walk past the colour table and the extensions to it.
            juce::uint8 b[4 + 7];   // "F87a" or "F89a", then the logical screen descriptor
            // readHeader restarts at offset 2, so these 4 bytes are the signature's last letter
            // followed by the version.
            if (! readBytes (in, b, (int) sizeof (b)) || (std::memcmp (b, "F87a", 4) != 0 && std::memcmp (b, "F89a", 4) != 0))
                return std::nullopt;
            // b[4..7] are the screen's width and height, so the flags byte is b[8].
            const auto flags = b[8];
            // A global colour table has 2 << (flags & 7) entries of 3 bytes each: flags & 7 equal
            // to 7 gives 256 entries, 768 bytes.
            if ((flags & 0x80) != 0 && ! in.setPosition (in.getPosition() + 3 * (2 << (flags & 7))))
                return std::nullopt;

            for (;;)
            {
                juce::uint8 introducer = 0;
                if (! readBytes (in, &introducer, 1))
                    return std::nullopt;
                if (introducer == 0x2c)
                {
                    juce::uint8 descriptor[8];   // left, top, width, height
                    if (! readBytes (in, descriptor, (int) sizeof (descriptor)))
                        return std::nullopt;
                    const int width = littleEndian16 (descriptor + 4), height = littleEndian16 (descriptor + 6);
                    if (width == 0 || height == 0)
                        return std::nullopt;
                    return Header { Format::gif, width, height };
                }
                juce::uint8 label = 0;
                // Only an extension introducer (0x21) may come before the descriptor; its label
                // byte and sub-blocks are skipped. Any other byte ends the search.
                if (introducer != 0x21 || ! readBytes (in, &label, 1) || ! skipGifSubBlocks (in))
                    return std::nullopt;
            }
        }

        /** Decodes a PNG with libpng's own error handling: the framework's PNG reader, on the
            system's libpng, ends the process at the first damaged chunk. */
        juce::Image decodePng (const juce::File& file)
        {
            png_image png {};
            png.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_file (&png, file.getFullPathName().toRawUTF8()) == 0)
                return {};

            // The simplified API delivers straight alpha, while the framework's ARGB images hold
            // premultiplied pixels, hence the pass below.
            png.format = PNG_FORMAT_BGRA;   // the framework's ARGB pixel layout in memory
            juce::Image image (juce::Image::ARGB, (int) png.width, (int) png.height, false);
            {
                const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
                // Rows are written straight into the image's bitmap at its own stride.
                if (png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
                {
                    png_image_free (&png);
                    return {};
                }
                for (int y = 0; y < pixels.height; ++y)
                    for (int x = 0; x < pixels.width; ++x)
                        reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->premultiply();
            }
            return image;
        }

        struct JpegErrors
        {
            jpeg_error_mgr manager;
            std::jmp_buf jump;
        };

        void leaveDecoding (j_common_ptr info)
        {
            // Jumps back to the setjmp in decodeJpegInto, so the library never regains control
            // after an error.
            std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
        }

        /** Decodes a JPEG straight into rows of 3-byte pixels (the framework's RGB layout in
            memory), with an error handler that really leaves the decoder: the framework's returns
            into it, and a damaged file then divides by zero. Nothing with a destructor lives
            between the setjmp and a longjmp. */
        bool decodeJpegInto (std::FILE* file, juce::uint8* rows, int lineStride, int width, int height)
        {
            jpeg_decompress_struct info {};
            JpegErrors errors {};
            info.err = jpeg_std_error (&errors.manager);
            errors.manager.error_exit = leaveDecoding;
            // Library warnings and messages are dropped.
            errors.manager.output_message = [] (j_common_ptr) {};
            if (setjmp (errors.jump) != 0)
            {
                // Also reached mid-decompression; destroying releases whatever the library had
                // allocated so far.
                jpeg_destroy_decompress (&info);
                return false;
            }

            jpeg_create_decompress (&info);
            jpeg_stdio_src (&info, file);
            jpeg_read_header (&info, TRUE);
            // Byte order B, G, R per pixel, matching the image's 3-byte rows.
            info.out_color_space = JCS_EXT_BGR;
            jpeg_start_decompress (&info);
            // Rows are written only when the decoded size and component count match the buffer.
            // Otherwise no row is written and false is returned.
            const bool asDeclared = info.output_components == 3 && (int) info.output_width == width
                                    && (int) info.output_height == height;
            while (asDeclared && info.output_scanline < info.output_height)
            {
                JSAMPROW row = rows + (size_t) info.output_scanline * (size_t) lineStride;
                jpeg_read_scanlines (&info, &row, 1);
            }
            if (asDeclared)
                jpeg_finish_decompress (&info);
            jpeg_destroy_decompress (&info);
            return asDeclared;
        }

        juce::Image decodeJpeg (const juce::File& file, const Header& header)
        {
            std::unique_ptr<std::FILE, int (*) (std::FILE*)> in (std::fopen (file.getFullPathName().toRawUTF8(), "rb"), std::fclose);
            if (in == nullptr)
                return {};
            // Sized from the header, which decode has already checked against the pixel limit.
            juce::Image image (juce::Image::RGB, (int) header.width, (int) header.height, false);
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            // The decoder writes 3 bytes per pixel, so any other pixel layout is refused before
            // writing.
            if (pixels.pixelStride != 3
                || ! decodeJpegInto (in.get(), pixels.data, pixels.lineStride, pixels.width, pixels.height))
                return {};
            return image;
        }

        juce::Image decodeAs (const Header& header, const juce::File& file, juce::InputStream& in)
        {
            switch (header.format)
            {
                case Format::png:  return decodePng (file);
                case Format::jpeg: return decodeJpeg (file, header);
                // GIF reads from the stream decode rewound; the other formats reopen the file by
                // its path.
                case Format::gif:  return juce::GIFImageFormat().decodeImage (in);
            }
            return {};
        }

        const char* nameOf (Format format)
        {
            switch (format)
            {
                case Format::png:  return "PNG";
                case Format::jpeg: return "JPEG";
                case Format::gif:  return "GIF";
            }
            return "?";
        }
    }

    std::optional<Header> readHeader (juce::InputStream& in)
    {
        juce::uint8 start[4];
        if (! readBytes (in, start, 4))
            return std::nullopt;
        // Dispatch is on content alone; the name's claim is compared later in decode.
        if (std::memcmp (start, "\x89PNG", 4) == 0)
            return pngHeader (in);
        if (start[0] == 0xff && start[1] == 0xd8)
        {
            // Restarting after the 2-byte start marker lets jpegHeader begin at the first segment.
            if (! in.setPosition (2))
                return std::nullopt;
            return jpegHeader (in);
        }
        if (std::memcmp (start, "GIF", 3) == 0)
        {
            if (! in.setPosition (2))
                return std::nullopt;
            return gifHeader (in);
        }
        return std::nullopt;
    }

    std::optional<Format> formatClaimedBy (const juce::String& fileName)
    {
        // Compared in lower case, so "Page.JPG" claims JPEG.
        const auto extension = fileName.fromLastOccurrenceOf (".", false, false).toLowerCase();
        if (extension == "png")
            return Format::png;
        if (extension == "jpg" || extension == "jpeg")
            return Format::jpeg;
        if (extension == "gif")
            return Format::gif;
        return std::nullopt;
    }

    Decoded decode (const juce::File& file, const juce::String& claimedName)
    {
        const auto refused = [] (Problem problem, const juce::String& reason) { return Decoded { {}, problem, reason }; };

        juce::FileInputStream in (file);
        if (! in.openedOk())
            return refused (Problem::unreadable, "it cannot be read");

        // A non-empty claimed name overrides the file's own name, e.g. for a file stored under
        // another name.
        const auto claimed = formatClaimedBy (claimedName.isNotEmpty() ? claimedName : file.getFileName());
        const auto header = readHeader (in);
        // A missing claim, an unrecognised header or a mismatch are all refused alike, e.g. a
        // ".jpg" file holding a PNG.
        if (! claimed || ! header || header->format != *claimed)
            return refused (Problem::notTheClaimedImage, "it is not the image its name claims");
        // Checked before decoding, so an oversized image is never allocated.
        if (header->pixels() > maxPixels)
            return refused (Problem::tooLarge, "it is " + juce::String (header->width) + " x " + juce::String (header->height)
                                                   + " pixels, more than a score page may have (50 megapixels)");
        // The header parsers moved the stream, and the GIF decoder needs it from the start.
        if (! in.setPosition (0))
            return refused (Problem::unreadable, "it cannot be read");

        auto image = decodeAs (*header, file, in);
        // A damaged file can decode to another size than its header declared.
        if (! image.isValid() || image.getWidth() != header->width || image.getHeight() != header->height)
            return refused (Problem::notTheClaimedImage, juce::String ("it does not decode as a ") + nameOf (header->format) + " image");
        return { image, Problem::none, {} };
    }
}
