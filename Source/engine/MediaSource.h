#pragma once
#include "TrackDecoder.h"
#include <juce_audio_basics/juce_audio_basics.h>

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
