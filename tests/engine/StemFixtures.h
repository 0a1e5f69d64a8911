#pragma once
#include "engine/MovieFile.h"
#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>

/** Test material made by code: synthetic stems, WAV files of every sample format we
    read, and helpers to decode and compare songs. */
namespace StemFixtures
{
    struct WavSpec
    {
        int bitsPerSample = 16;
        bool isFloat = false;
        int sampleRate = 44100;
    };

    /** A folder under the system temp folder, deleted with the object. */
    class TempFolder
    {
    public:
        TempFolder();
        ~TempFolder();
        const juce::File& path() const { return folder; }
        juce::File child (const juce::String& name) const { return folder.getChildFile (name); }

    private:
        juce::File folder;
    };

    /** A signal of `channels` x `numSamples` given by value (channel, index). */
    juce::AudioBuffer<float> makeSignal (int channels, int numSamples, const std::function<float (int, int)>& value);

    /** Sines of a given frequency (a little higher on each further channel). */
    juce::AudioBuffer<float> sines (int channels, int numSamples, double sampleRate, double frequency, float amplitude = 0.5f);

    /** Writes `signal` as a WAV file of the given format (quantised as the format demands). */
    void writeWav (const juce::File& file, const juce::AudioBuffer<float>& signal, const WavSpec& spec = {});

    /** What a 16-bit file holds of `signal`: the samples rounded to 1/32768. */
    juce::AudioBuffer<float> quantisedTo16Bit (const juce::AudioBuffer<float>& signal);

    /** A whole track decoded from its start, read in uneven blocks. */
    juce::AudioBuffer<float> decodeTrack (const MovieFile& movie, int trackIndex);

    /** What a decoder delivers from its position to the track's end, read in uneven blocks. */
    juce::AudioBuffer<float> decodeAll (TrackDecoder& decoder);

    /** Error energy relative to the reference's energy, in dB (more negative is closer). */
    double errorDb (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& test,
                    int start = 0, int numSamples = -1);

    /** The largest absolute sample difference. */
    float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b,
                         int start = 0, int numSamples = -1);

    /** Header fields of a movie, as offsets from a box's type: tkhd (version 0) duration, mdhd (version 0) time scale. */
    constexpr int trackDurationField = 4 + 4 + 16;
    constexpr int mediaTimeScaleField = 4 + 4 + 8;

    /** Overwrites the big-endian 32-bit field at `offset` bytes after the type of the first
        version-0 box of `type` in a movie: a header that lies. False when there is no such box. */
    bool patchMovieBox (const juce::File& file, const char* type, int offset, juce::uint32 value);
}
