#pragma once
#include <juce_core/juce_core.h>

/** A forward-only stream of float samples, one channel per destination pointer:
    what a song track is built from (a WAV stem, a decoded movie track, a resampler). */
class AudioSampleSource
{
public:
    virtual ~AudioSampleSource() = default;

    virtual int getNumChannels() const = 0;
    virtual double getSampleRate() const = 0;

    /** The number of samples the source delivers in all. */
    virtual juce::int64 getLengthInSamples() const = 0;

    /** Reads up to numSamples per channel; returns the count written, 0 at the end. */
    virtual int read (float* const* dest, int numSamples) = 0;

    /** Set once a read failed (I/O or decoding error) rather than reaching the end. */
    virtual bool hasFailed() const = 0;

    /** Why it failed, for the log and the user. */
    virtual juce::String getError() const = 0;
};
