/*
 * Validates a RIFF/WAVE image by walking its chunks: first the 12-byte header, then chunk headers
 * whose bodies are parsed ("fmt ") or skipped, until the "data" chunk. Its size is checked against
 * the stream length before a reader is returned, positioned at the first frame. A "fmt " chunk
 * must come before "data", and every rejection becomes a message naming the file. read() pulls
 * whole frames in blocks of at most 8192 into a byte buffer that only grows, and convertToFloat
 * picks a decoder for the sample format and deinterleaves into per-channel arrays. A short read
 * sets a lasting failure and its text, after which read() returns 0.
 */
#include "WavFileReader.h"

namespace
{
    constexpr int maxChannels = 8;
    constexpr int formatPcm = 1;
    constexpr int formatFloat = 3;
    constexpr int formatExtensible = 0xfffe;

    struct ChunkHeader
    {
        char id[4] {};
        juce::uint32 size = 0;

        bool is (const char* name) const { return std::memcmp (id, name, 4) == 0; }
    };

    // False at the end of the stream, which ends the chunk walk in open.
    bool readChunkHeader (juce::InputStream& in, ChunkHeader& chunk)
    {
        if (in.read (chunk.id, 4) != 4)
            return false;
        char sizeBytes[4];
        if (in.read (sizeBytes, 4) != 4)
            return false;
        chunk.size = juce::ByteOrder::littleEndianInt (sizeBytes);
        return true;
    }

    /** Fills format fields from a "fmt " chunk body; returns an error text or empty. */
    juce::String parseFormatChunk (const juce::MemoryBlock& body, WavFileReader::Format& format)
    {
        // 16 bytes hold the fields read below: tag at 0, channels at 2, rate at 4, block align at
        // 12, bits at 14.
        if (body.getSize() < 16)
            return "its format chunk is too short";

        auto* b = static_cast<const char*> (body.getData());
        int formatTag = juce::ByteOrder::littleEndianShort (b);
        format.numChannels = juce::ByteOrder::littleEndianShort (b + 2);
        format.sampleRate = (double) juce::ByteOrder::littleEndianInt (b + 4);
        int blockAlign = juce::ByteOrder::littleEndianShort (b + 12);
        format.bitsPerSample = juce::ByteOrder::littleEndianShort (b + 14);

        if (formatTag == formatExtensible)
        {
            // Reading the sub-format tag at offset 24 needs 26 bytes.
            if (body.getSize() < 26)
                return "its extensible format chunk is too short";
            formatTag = juce::ByteOrder::littleEndianShort (b + 24);   // first bytes of the sub-format GUID
        }

        if (formatTag != formatPcm && formatTag != formatFloat)
            return "it is compressed (format " + juce::String (formatTag) + "), not PCM";

        format.isFloat = formatTag == formatFloat;

        if (format.numChannels < 1 || format.numChannels > maxChannels)
            return "it has " + juce::String (format.numChannels) + " channels";
        if (format.sampleRate < 1000 || format.sampleRate > 768000)
            return "its sample rate " + juce::String (format.sampleRate) + " is out of range";

        bool bitsOk = format.isFloat ? (format.bitsPerSample == 32 || format.bitsPerSample == 64)
                                     : (format.bitsPerSample == 8 || format.bitsPerSample == 16
                                        || format.bitsPerSample == 24 || format.bitsPerSample == 32);
        if (! bitsOk)
            return juce::String (format.bitsPerSample) + "-bit samples are not supported";
        // Stereo 24-bit needs 6. This check and the ranges above also keep bytesPerFrame at 1 or
        // more for the division in open.
        if (blockAlign != format.numChannels * format.bitsPerSample / 8)
            return "its block alignment does not match its sample format";

        return {};
    }

    float floatFromBits (juce::uint32 bits)
    {
        float value;
        // memcpy reinterprets the bits without breaking aliasing rules.
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    double doubleFromBits (juce::uint64 bits)
    {
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    /** NaN or infinity in a float stem would poison an encoder; treat it as silence. */
    float finiteOrZero (float value)
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    template <typename Decode>
    void deinterleave (const char* bytes, float* const* dest, int destOffset, int numFrames,
                       int numChannels, int bytesPerSample, Decode decode)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* out = dest[ch] + destOffset;
            auto* in = bytes + ch * bytesPerSample;
            // Frames are interleaved: with 3 channels of 2 bytes the stride is 6 and channel 1
            // starts at byte 2.
            auto stride = numChannels * bytesPerSample;
            for (int i = 0; i < numFrames; ++i, in += stride)
                out[i] = decode (in);
        }
    }
}

std::unique_ptr<WavFileReader> WavFileReader::open (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "\"" + file.getFullPathName() + "\" does not exist";
        return nullptr;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (stream->failedToOpen())
    {
        error = "\"" + file.getFullPathName() + "\" cannot be opened: " + stream->getStatus().getErrorMessage();
        return nullptr;
    }

    return open (std::move (stream), file.getFullPathName(), error);
}

std::unique_ptr<WavFileReader> WavFileReader::open (std::unique_ptr<juce::InputStream> stream,
                                                     const juce::String& name, juce::String& error)
{
    auto fail = [&] (const juce::String& why) -> std::unique_ptr<WavFileReader>
    {
        error = "\"" + name + "\" is not a usable WAV file: " + why;
        return nullptr;
    };

    // The total length bounds both the data size check and each chunk skip.
    auto totalLength = stream->getTotalLength();
    char riff[12];
    if (stream->read (riff, 12) != 12)
        return fail ("it is too short");
    if (std::memcmp (riff, "RIFF", 4) != 0 || std::memcmp (riff + 8, "WAVE", 4) != 0)
        return fail ("it has no RIFF/WAVE header");

    Format format;
    bool haveFormat = false;
    ChunkHeader chunk;

    while (readChunkHeader (*stream, chunk))
    {
        auto bodyStart = stream->getPosition();

        if (chunk.is ("fmt "))
        {
            // The cap bounds the allocation that a declared size can force.
            if (chunk.size > 4096)
                return fail ("its format chunk is too large");
            juce::MemoryBlock body;
            if (stream->readIntoMemoryBlock (body, (ssize_t) chunk.size) != chunk.size)
                return fail ("it is truncated in its format chunk");
            auto why = parseFormatChunk (body, format);
            if (why.isNotEmpty())
                return fail (why);
            haveFormat = true;
        }
        else if (chunk.is ("data"))
        {
            if (! haveFormat)
                return fail ("its audio data comes before its format chunk");
            // A data chunk claiming more bytes than the stream holds is refused here rather than
            // failing mid-read.
            if (bodyStart + (juce::int64) chunk.size > totalLength)
                return fail ("it is truncated (" + juce::String (totalLength - bodyStart) + " of "
                             + juce::String (chunk.size) + " audio bytes present)");

            auto bytesPerFrame = format.numChannels * format.bitsPerSample / 8;
            // Trailing bytes short of a whole frame are dropped: 1001 bytes of 16-bit stereo give
            // 250 frames.
            format.numFrames = (juce::int64) chunk.size / bytesPerFrame;
            if (format.numFrames == 0)
                return fail ("it holds no audio");

            return std::unique_ptr<WavFileReader> (new WavFileReader (std::move (stream), format, bodyStart, name));
        }

        // Chunks are padded to an even size.
        auto next = bodyStart + (juce::int64) chunk.size + (chunk.size & 1);
        // Stepping past the end, or a failed seek, ends the walk, which then reports the missing
        // chunk.
        if (next > totalLength || ! stream->setPosition (next))
            break;
    }

    return fail (haveFormat ? "it has no audio data chunk" : "it has no format chunk");
}

WavFileReader::WavFileReader (std::unique_ptr<juce::InputStream> in, const Format& f, juce::int64 start, juce::String name)
    : input (std::move (in)), format (f), dataStart (start),
      bytesPerFrame (f.numChannels * f.bitsPerSample / 8), displayName (std::move (name))
{
    // read() consumes frames strictly in sequence from this position.
    input->setPosition (dataStart);
}

int WavFileReader::read (float* const* dest, int numSamples)
{
    if (failed)
        return 0;

    // A negative request gives 0, and no request reads past numFrames, so at the end read()
    // returns 0 without failing.
    auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, numSamples), format.numFrames - framesRead);
    int done = 0;

    while (done < wanted)
    {
        auto chunkFrames = juce::jmin (wanted - done, 8192);
        // The buffer only grows, so steady calls do not reallocate.
        if (bufferFrames < chunkFrames)
        {
            buffer.allocate ((size_t) (chunkFrames * bytesPerFrame), false);
            bufferFrames = chunkFrames;
        }

        auto bytes = chunkFrames * bytesPerFrame;
        if (input->read (buffer.get(), bytes) != bytes)
        {
            // Frames converted in earlier blocks of this call are still counted in the return
            // value.
            failed = true;
            errorText = "reading \"" + displayName + "\" failed after " + juce::String (framesRead) + " samples";
            break;
        }

        // done is the offset in dest, so each block continues where the last one ended.
        convertToFloat (buffer.get(), dest, done, chunkFrames);
        done += chunkFrames;
        framesRead += chunkFrames;
    }

    return done;
}

void WavFileReader::convertToFloat (const char* bytes, float* const* dest, int destOffset, int numFrames) const
{
    auto channels = format.numChannels;
    // Bytes per sample: 1, 2, 3 or 4 for integers, 4 or 8 for floats, as parseFormatChunk allows.
    auto width = format.bitsPerSample / 8;

    // Integers are scaled by 2 to the power of their bits minus one. 8-bit is unsigned around 128,
    // so byte 0 gives -1.0 and 255 gives 0.9921875. 16-bit -32768 gives -1.0. 32-bit goes through
    // double before narrowing to float.
    if (format.isFloat && width == 4)
        deinterleave (bytes, dest, destOffset, numFrames, channels, width,
                      [] (const char* p) { return finiteOrZero (floatFromBits (juce::ByteOrder::littleEndianInt (p))); });
    else if (format.isFloat)
        deinterleave (bytes, dest, destOffset, numFrames, channels, width,
                      [] (const char* p) { return finiteOrZero ((float) doubleFromBits (juce::ByteOrder::littleEndianInt64 (p))); });
    else if (width == 1)
        deinterleave (bytes, dest, destOffset, numFrames, channels, width,
                      [] (const char* p) { return ((int) (juce::uint8) *p - 128) * (1.0f / 128.0f); });
    else if (width == 2)
        deinterleave (bytes, dest, destOffset, numFrames, channels, width,
                      [] (const char* p) { return (juce::int16) juce::ByteOrder::littleEndianShort (p) * (1.0f / 32768.0f); });
    else if (width == 3)
        deinterleave (bytes, dest, destOffset, numFrames, channels, width,
                      [] (const char* p) { return (float) juce::ByteOrder::littleEndian24Bit (p) * (1.0f / 8388608.0f); });
    else
        deinterleave (bytes, dest, destOffset, numFrames, channels, width,
                      [] (const char* p) { return (float) ((double) (juce::int32) juce::ByteOrder::littleEndianInt (p) * (1.0 / 2147483648.0)); });
}
