/*
 * Holds a whole song as named in-memory tracks at one sample rate and answers the MediaSource
 * questions from them. An index outside 1..getNumTracks() gives an empty name, 0 channels or a
 * null decoder.
 */
#pragma once
#include "MediaSource.h"

/** Media held in memory: synthetic songs for tests, benchmarks and the tuner. */
class MemoryMediaSource : public MediaSource
{
public:
    struct Track
    {
        juce::String name;
        juce::AudioBuffer<float> samples;
    };

    MemoryMediaSource (double sampleRate, std::vector<Track> tracks);

    double getSampleRate() const override { return sampleRate; }
    juce::int64 getLengthInSamples() const override { return length; }
    int getNumTracks() const override { return (int) tracks.size(); }
    juce::String getTrackName (int index) const override;
    int getTrackChannels (int index) const override;
    std::unique_ptr<TrackDecoder> createDecoder (int index) const override;

    /* The index must lie within 1..getNumTracks(), because this accessor indexes the vector
       directly. */
    const juce::AudioBuffer<float>& getTrackSamples (int index) const { return tracks[(size_t) index - 1].samples; }

private:
    /* Maps the interface's 1-based indices onto the vector, so index 0 is invalid. */
    bool validIndex (int index) const { return index >= 1 && index <= (int) tracks.size(); }

    double sampleRate;
    std::vector<Track> tracks;
    juce::int64 length = 0;
};
