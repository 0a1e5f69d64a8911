/*
 * Makes synthetic test material and measures it. makeSignal fills a buffer from a per-sample
 * function, and sines builds on it. writeWav serialises a buffer behind a plain 44-byte WAV
 * header, with writeSample encoding each value in the requested integer or float format. decodeAll
 * drains a track decoder in alternating block sizes, and errorDb and maxDifference compare
 * buffers. patchMovieBox rewrites one field of a movie file so that its header disagrees with its
 * content.
 */
#include "StemFixtures.h"

namespace StemFixtures
{
    // A unique name: test processes run side by side, and a name checked free in one may be taken by another.
    TempFolder::TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv_stems_" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }

    TempFolder::~TempFolder()
    {
        // Removes everything written under the folder, including subfolders such as the stems.
        folder.deleteRecursively();
    }

    juce::AudioBuffer<float> makeSignal (int channels, int numSamples, const std::function<float (int, int)>& value)
    {
        juce::AudioBuffer<float> signal (channels, numSamples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                signal.setSample (ch, i, value (ch, i));
        return signal;
    }

    juce::AudioBuffer<float> sines (int channels, int numSamples, double sampleRate, double frequency, float amplitude)
    {
        return makeSignal (channels, numSamples, [=] (int ch, int i)
        {
            // Each further channel is 25% higher: at 330 Hz, channel 1 plays 412.5 Hz.
            auto f = frequency * (1.0 + 0.25 * ch);
            return amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * f * i / sampleRate);
        });
    }

    namespace
    {
        // Least significant byte first: 0x123456 in 3 bytes is written as 56 34 12.
        void putLittleEndian (juce::MemoryOutputStream& out, juce::int64 value, int bytes)
        {
            for (int b = 0; b < bytes; ++b)
                out.writeByte ((char) ((value >> (8 * b)) & 0xff));
        }

        void writeSample (juce::MemoryOutputStream& out, float sample, const WavSpec& spec)
        {
            // 32-bit float is written as float; any other float width is written as a 64-bit
            // double.
            if (spec.isFloat && spec.bitsPerSample == 32)
                out.writeFloat (sample);
            else if (spec.isFloat)
                out.writeDouble (sample);
            else if (spec.bitsPerSample == 8)
                out.writeByte ((char) (juce::jlimit (0, 255, (int) std::lrint (sample * 128.0f) + 128)));
            else
            {
                auto scale = std::pow (2.0, spec.bitsPerSample - 1);
                // At 16 bits the scale is 32768, so 1.0 clamps to 32767 and -1.0 gives -32768.
                auto value = (juce::int64) juce::jlimit (-scale, scale - 1, std::round (sample * scale));
                putLittleEndian (out, value, spec.bitsPerSample / 8);
            }
        }
    }

    void writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal, const WavSpec& spec)
    {
        auto channels = signal.getNumChannels();
        auto bytesPerFrame = channels * spec.bitsPerSample / 8;
        auto dataSize = (juce::int64) signal.getNumSamples() * bytesPerFrame;

        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // The RIFF size counts everything after this field: 36 header bytes ("WAVE", the fmt chunk
        // and the data chunk header) plus the audio.
        out.writeInt ((int) (36 + dataSize));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        // Format tag 3 marks IEEE float and 1 marks integer PCM.
        out.writeShort ((short) (spec.isFloat ? 3 : 1));
        out.writeShort ((short) channels);
        out.writeInt (spec.sampleRate);
        // Byte rate, e.g. 44100 Hz times 4 bytes per stereo 16-bit frame gives 176400.
        out.writeInt (spec.sampleRate * bytesPerFrame);
        out.writeShort ((short) bytesPerFrame);
        out.writeShort ((short) spec.bitsPerSample);
        out.write ("data", 4);
        out.writeInt ((int) dataSize);
        // Frames are interleaved: all channels of sample i, then sample i + 1.
        for (int i = 0; i < signal.getNumSamples(); ++i)
            for (int ch = 0; ch < channels; ++ch)
                writeSample (out, signal.getSample (ch, i), spec);

        // Creating the parent lets callers name paths like "stems/01 a.wav" in folders that do not
        // exist yet.
        file.getParentDirectory().createDirectory();
        file.replaceWithData (out.getData(), out.getDataSize());
    }

    juce::AudioBuffer<float> quantisedTo16Bit (const juce::AudioBuffer<float>& signal)
    {
        return makeSignal (signal.getNumChannels(), signal.getNumSamples(), [&] (int ch, int i)
        {
            // Same rounding and clamping as writeSample at 16 bits, so the result equals what a
            // 16-bit file of the signal decodes to.
            auto value = juce::jlimit (-32768.0f, 32767.0f, std::round (signal.getSample (ch, i) * 32768.0f));
            return value / 32768.0f;
        });
    }

    juce::AudioBuffer<float> decodeTrack (const MovieFile& movie, int trackIndex)
    {
        auto decoder = movie.createDecoder (trackIndex);
        // A track without a decoder yields an empty buffer.
        return decoder != nullptr ? decodeAll (*decoder) : juce::AudioBuffer<float>();
    }

    juce::AudioBuffer<float> decodeAll (TrackDecoder& decoder)
    {
        auto length = (int) decoder.getNumSamples();
        juce::AudioBuffer<float> result (decoder.getNumChannels(), length + 1);   // room to catch an overrun
        std::vector<float*> pointers ((size_t) decoder.getNumChannels());
        // Block sizes alternate between 333 and 4096, so reads start at uneven offsets: 0, 333,
        // 4429, 4762 and so on.
        int done = 0, block = 333;
        for (;;)
        {
            for (int ch = 0; ch < decoder.getNumChannels(); ++ch)
                pointers[(size_t) ch] = result.getWritePointer (ch, done);
            // Never asks past length + 1 frames, so any overrun is confined to the spare frame;
            // once that frame is filled the request is zero.
            auto got = decoder.read (pointers.data(), juce::jmin (block, length + 1 - done));
            if (got <= 0)
                break;
            done += got;
            block = block == 333 ? 4096 : 333;
        }
        // Shrinks to the frames actually delivered, keeping their contents; a result longer than
        // getNumSamples shows an overrun.
        result.setSize (result.getNumChannels(), done, true);
        return result;
    }

    double errorDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& test, int start, int numSamples)
    {
        // A negative count means from start to the end of the reference; the other buffer must be
        // at least as long.
        if (numSamples < 0)
            numSamples = reference.getNumSamples() - start;

        double signal = 0, error = 0;
        for (int ch = 0; ch < reference.getNumChannels(); ++ch)
            for (int i = start; i < start + numSamples; ++i)
            {
                auto r = (double) reference.getSample (ch, i);
                auto d = (double) test.getSample (ch, i) - r;
                signal += r * r;
                error += d * d;
            }
        // The 1e-30 terms keep the logarithm finite: two silent buffers give 0 dB, and an exact
        // match with a non-silent reference gives a very negative value.
        return 10.0 * std::log10 ((error + 1e-30) / (signal + 1e-30));
    }

    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int numSamples)
    {
        if (numSamples < 0)
            numSamples = a.getNumSamples() - start;

        float largest = 0;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = start; i < start + numSamples; ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return largest;
    }

    bool patchMovieBox (const juce::File& file, const char* type, int offset, juce::uint32 value)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            return false;
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        const auto size = bytes.getSize();
        // Scans every byte offset rather than walking the box tree; a match is the 4-byte type
        // followed by a zero version byte, and the bound keeps the patched field inside the file.
        for (size_t i = 0; i + (size_t) offset + 4 <= size; ++i)
        {
            if (std::memcmp (data + i, type, 4) != 0 || data[i + 4] != 0)
                continue;
            for (int b = 0; b < 4; ++b)
                data[i + (size_t) offset + (size_t) b] = (juce::uint8) (value >> (24 - 8 * b));
            // Only the first matching box is changed; the result is whether the file could be
            // rewritten.
            return file.replaceWithData (data, size);
        }
        // Also reached when the file could not be loaded.
        return false;
    }
}
