#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** Sequential decoder of one sound track, exact to the sample after a seek.
    Not thread-safe: one decoder per thread. */
class TrackDecoder
{
public:
    virtual ~TrackDecoder() = default;
    virtual int getNumChannels() const = 0;
    virtual juce::int64 getNumSamples() const = 0;
    /** Positions the decoder so that the next read starts exactly at samplePos. */
    virtual bool seek (juce::int64 samplePos) = 0;
    /** Decodes up to numSamples into dest[0 .. channels-1]; returns samples written (0 at the end or on error). */
    virtual int read (float* const* dest, int numSamples) = 0;
};

/** The media of a song as the player sees it: sound tracks at one sample rate. */
class MediaSource
{
public:
    virtual ~MediaSource() = default;
    virtual double getSampleRate() const = 0;
    virtual juce::int64 getLengthInSamples() const = 0;
    virtual int getNumTracks() const = 0;
    /** Track names and channel counts; indices are 1-based. */
    virtual juce::String getTrackName (int index) const = 0;
    virtual int getTrackChannels (int index) const = 0;
    /** An independent decoder for a track, or nullptr when the index is out of range. */
    virtual std::unique_ptr<TrackDecoder> createDecoder (int index) const = 0;
};
