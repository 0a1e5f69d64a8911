/*
 * Checks WavFileReader against files written by writeWav and against hand-damaged byte images.
 * validWavBytes gives the bytes of a 100-frame stereo 16-bit file with the plain 44-byte header,
 * and poke16 alters its little-endian 16-bit fields at their fixed offsets. openBytes opens such
 * bytes from memory under the name "test.wav", so each failure message can be checked for that
 * name. The tests cover a round trip for each format, skipping an unknown chunk and reading the
 * extensible header, refusing broken headers, naming an absent file, and reading non-finite floats
 * as silence.
 */
#include "StemFixtures.h"
#include "engine/WavFileReader.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    juce::MemoryBlock validWavBytes (int numFrames = 100)
    {
        // The folder is deleted on return, after the bytes have been loaded.
        TempFolder folder;
        auto file = folder.child ("a.wav");
        writeWav (file, sines (2, numFrames, 44100, 440));
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    std::unique_ptr<WavFileReader> openBytes (const juce::MemoryBlock& bytes, juce::String& error)
    {
        // The true flag makes the stream keep its own copy of the bytes.
        return WavFileReader::open (std::make_unique<juce::MemoryInputStream> (bytes, true), "test.wav", error);
    }

    void poke16 (juce::MemoryBlock& bytes, size_t offset, int value)
    {
        bytes[offset] = (char) (value & 0xff);
        bytes[offset + 1] = (char) ((value >> 8) & 0xff);
    }
}

TEST (WavFileReader, ReadsEverySupportedFormat)
{
    struct Case { WavSpec spec; int channels; float tolerance; };
    // Integer formats must come back within one quantisation step (1/128 at 8 bits, 1/32768 at 16
    // bits); 32-bit float must be exact.
    const Case cases[] {
        { { 8, false, 8000 }, 1, 1.0f / 128 },
        { { 16, false, 44100 }, 2, 1.0f / 32768 },
        { { 24, false, 48000 }, 2, 1.0f / 8388608 },
        { { 32, false, 96000 }, 1, 1e-7f },
        { { 32, true, 44100 }, 2, 0.0f },
        { { 64, true, 22050 }, 3, 1e-7f },
    };

    for (auto& c : cases)
    {
        TempFolder folder;
        auto signal = sines (c.channels, 5000, c.spec.sampleRate, 440, 0.8f);
        writeWav (folder.child ("a.wav"), signal, c.spec);

        juce::String error;
        auto reader = WavFileReader::open (folder.child ("a.wav"), error);
        ASSERT_NE (reader, nullptr) << error;
        EXPECT_EQ (reader->getNumChannels(), c.channels);
        EXPECT_EQ (reader->getSampleRate(), c.spec.sampleRate);
        EXPECT_EQ (reader->getLengthInSamples(), 5000);
        EXPECT_EQ (reader->getFormat().bitsPerSample, c.spec.bitsPerSample);
        EXPECT_EQ (reader->getFormat().isFloat, c.spec.isFloat);

        juce::AudioBuffer<float> read (c.channels, 5000);
        // Asks for more frames than the file holds; the reader must stop at its 5000.
        ASSERT_EQ (reader->read (read.getArrayOfWritePointers(), 6000), 5000);
        EXPECT_LE (maxDifference (signal, read), c.tolerance) << c.spec.bitsPerSample << (c.spec.isFloat ? " float" : "");
        // At the end, further reads deliver nothing and the reader is not marked failed.
        EXPECT_EQ (reader->read (read.getArrayOfWritePointers(), 10), 0);
        EXPECT_FALSE (reader->hasFailed());
    }
}

TEST (WavFileReader, SkipsOtherChunksAndReadsTheExtensibleHeader)
{
    // In the plain header, bytes 0 to 11 are the RIFF header, 12 to 19 the fmt chunk header, 20 to
    // 35 the format fields, and the data chunk starts at 36.
    auto bytes = validWavBytes();
    // Insert a "LIST" chunk of odd size (padded) before "fmt " and mark the format extensible.
    juce::MemoryOutputStream out;
    out.write (bytes.getData(), 12);
    out.write ("LIST", 4);
    // The size is 3 while 4 bytes follow: an odd-sized chunk carries one pad byte not counted in
    // its size.
    out.writeInt (3);
    out.write ("abc\0", 4);
    out.write ("fmt ", 4);
    // 40 = 16 format bytes + 2 for the extension size + 22 extension bytes.
    out.writeInt (40);
    juce::MemoryBlock format (static_cast<const char*> (bytes.getData()) + 20, 16);
    // Marks the format as extensible, leaving the actual sample type to the sub-format.
    poke16 (format, 0, 0xfffe);
    out.write (format.getData(), 16);
    // Extension size 22, then 16 valid bits and channel mask 3.
    out.writeShort (22);
    out.writeShort (16);
    out.writeInt (3);
    out.writeShort (1);   // sub-format GUID begins with the PCM tag
    out.write ("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    // The data chunk and its audio are copied unchanged from offset 36.
    out.write (static_cast<const char*> (bytes.getData()) + 36, bytes.getSize() - 36);

    juce::String error;
    auto reader = openBytes (out.getMemoryBlock(), error);
    ASSERT_NE (reader, nullptr) << error;
    EXPECT_EQ (reader->getLengthInSamples(), 100);
    EXPECT_EQ (reader->getNumChannels(), 2);
}

TEST (WavFileReader, RefusesBrokenFilesWithAReason)
{
    auto good = validWavBytes();
    // Each case changes its own copy of the valid bytes.
    auto with = [&] (auto change) { auto bytes = good; change (bytes); return bytes; };

    struct Case { const char* label; juce::MemoryBlock bytes; };
    // Fields patched by offset: 8 "WAVE", 20 format tag, 22 channels, 24 sample rate, 32 block
    // size, 34 bits, 40 to 43 data size.
    const Case cases[] {
        { "empty", {} },
        { "text", juce::MemoryBlock ("not a wav file at all", 21) },
        { "header only", juce::MemoryBlock (good.getData(), 12) },
        { "truncated audio", juce::MemoryBlock (good.getData(), good.getSize() - 10) },
        { "cut inside the format chunk", juce::MemoryBlock (good.getData(), 28) },
        { "no data chunk", juce::MemoryBlock (good.getData(), 36) },
        { "zero-length audio", with ([] (juce::MemoryBlock& b) { b.setSize (44); b[40] = b[41] = b[42] = b[43] = 0; }) },
        { "compressed format", with ([] (juce::MemoryBlock& b) { poke16 (b, 20, 2); }) },
        { "no channels", with ([] (juce::MemoryBlock& b) { poke16 (b, 22, 0); }) },
        { "too many channels", with ([] (juce::MemoryBlock& b) { poke16 (b, 22, 99); poke16 (b, 32, 198); }) },
        { "odd bit depth", with ([] (juce::MemoryBlock& b) { poke16 (b, 34, 12); }) },
        { "wrong block size", with ([] (juce::MemoryBlock& b) { poke16 (b, 32, 3); }) },
        { "zero sample rate", with ([] (juce::MemoryBlock& b) { b[24] = b[25] = b[26] = b[27] = 0; }) },
        { "data size beyond the file", with ([] (juce::MemoryBlock& b) { b[43] = (char) 0x7f; }) },
        { "RIFF but not WAVE", with ([] (juce::MemoryBlock& b) { b[8] = 'A'; }) },
    };

    for (auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (openBytes (c.bytes, error), nullptr) << c.label;
        // Every refusal must name the file.
        EXPECT_TRUE (error.contains ("test.wav")) << c.label << ": " << error;
    }
}

TEST (WavFileReader, AMissingFileIsNamedInTheError)
{
    juce::String error;
    auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no_such_stem.wav");
    EXPECT_EQ (WavFileReader::open (missing, error), nullptr);
    EXPECT_TRUE (error.contains ("no_such_stem.wav"));
}

TEST (WavFileReader, NonFiniteFloatSamplesBecomeSilence)
{
    TempFolder folder;
    auto signal = makeSignal (1, 4, [] (int, int i)
    {
        const float values[] { 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.25f };
        return values[i];
    });
    // 32-bit float keeps the NaN and infinity unchanged in the file.
    writeWav (folder.child ("f.wav"), signal, { 32, true, 44100 });

    juce::String error;
    auto reader = WavFileReader::open (folder.child ("f.wav"), error);
    ASSERT_NE (reader, nullptr) << error;
    float samples[4];
    float* channels[] { samples };
    ASSERT_EQ (reader->read (channels, 4), 4);
    // Finite samples pass through exactly; only the non-finite ones become zero.
    EXPECT_EQ (samples[0], 0.5f);
    EXPECT_EQ (samples[1], 0.0f);
    EXPECT_EQ (samples[2], 0.0f);
    EXPECT_EQ (samples[3], -0.25f);
}
