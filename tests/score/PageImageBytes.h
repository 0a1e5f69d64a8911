#pragma once
#include <juce_graphics/juce_graphics.h>

/** Score page files made in the test: real small images and hostile ones that declare a size
    their few bytes do not hold. */
namespace PageImageBytes
{
    inline juce::MemoryBlock encoded (juce::ImageFileFormat& format, int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics (image).fillAll (juce::Colours::darkblue);
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    inline juce::MemoryBlock png (int width = 40, int height = 30)
    {
        juce::PNGImageFormat format;
        return encoded (format, width, height);
    }

    inline juce::MemoryBlock jpeg (int width = 40, int height = 30)
    {
        juce::JPEGImageFormat format;
        return encoded (format, width, height);
    }

    inline void appendBigEndian32 (juce::MemoryOutputStream& out, juce::uint32 v)
    {
        out.writeIntBigEndian ((int) v);
    }

    /** A PNG whose IHDR declares width x height, followed by padding up to about 4 KB. */
    inline juce::MemoryBlock pngDeclaring (juce::uint32 width, juce::uint32 height)
    {
        juce::MemoryOutputStream out;
        out.write ("\x89PNG\r\n\x1a\n", 8);
        appendBigEndian32 (out, 13);
        out.write ("IHDR", 4);
        appendBigEndian32 (out, width);
        appendBigEndian32 (out, height);
        out.write ("\x08\x02\x00\x00\x00", 5);   // 8-bit RGB
        appendBigEndian32 (out, 0);              // CRC (left wrong: the header is read before any check)
        out.writeRepeatedByte (0, 4096 - out.getDataSize());
        return out.getMemoryBlock();
    }

    /** A JPEG with an APP0 segment, then a baseline frame header declaring width x height. */
    inline juce::MemoryBlock jpegDeclaring (int width, int height)
    {
        const juce::uint8 bytes[] = { 0xff, 0xd8,
                                      0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0,
                                      0xff, 0xff, 0xc0, 0x00, 0x11, 8, (juce::uint8) (height >> 8), (juce::uint8) height,
                                      (juce::uint8) (width >> 8), (juce::uint8) width, 3,
                                      1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1 };
        return { bytes, sizeof (bytes) };
    }

    /** A GIF with a 1 x 1 screen whose first frame declares width x height. */
    inline juce::MemoryBlock gifDeclaring (int width, int height)
    {
        const juce::uint8 bytes[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                      0, 0, 0, 255, 255, 255,                           // global colour table, 2 entries
                                      0x21, 0xf9, 4, 0, 0, 0, 0, 0,                    // graphic control extension
                                      0x2c, 0, 0, 0, 0, (juce::uint8) width, (juce::uint8) (width >> 8),
                                      (juce::uint8) height, (juce::uint8) (height >> 8), 0,
                                      2, 2, 0x44, 0x01, 0, 0x3b };
        return { bytes, sizeof (bytes) };
    }

    inline juce::MemoryBlock text (const char* s) { return { s, strlen (s) }; }

    inline juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t n)
    {
        return { block.getData(), juce::jmin (n, block.getSize()) };
    }
}
