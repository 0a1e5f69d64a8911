#pragma once
#include <juce_core/juce_core.h>

/** Sequential decoder of one sound track, exact to the sample after a seek. Not thread-safe; one per thread. */
class TrackDecoder
{
public:
    virtual ~TrackDecoder() = default;

    /** The track's channel count. */
    virtual int getNumChannels() const = 0;

    /** The track's declared length in samples; reads never go past it. */
    virtual juce::int64 getNumSamples() const = 0;

    /** Positions the decoder so the next read starts exactly at samplePos (0 <= samplePos <= numSamples). */
    virtual bool seek (juce::int64 samplePos) = 0;

    /** Decodes up to numSamples into dest[0..numChannels-1]; returns samples written (0 at the end or on error). */
    virtual int read (float* const* dest, int numSamples) = 0;
};
