#pragma once
#include "AudioSampleSource.h"
#include "MovieFile.h"

/** One track of a song movie as a sample source, from its start to its declared end;
    for re-encoding a song's tracks. */
class MovieTrackSource final : public AudioSampleSource
{
public:
    /** nullptr with a reason when the track cannot be decoded. */
    static std::unique_ptr<MovieTrackSource> create (const MovieFile& movie, int trackIndex, juce::String& error);

    int getNumChannels() const override { return decoder->getNumChannels(); }
    double getSampleRate() const override { return sampleRate; }
    juce::int64 getLengthInSamples() const override { return decoder->getNumSamples(); }
    int read (float* const* dest, int numSamples) override;
    bool hasFailed() const override { return failed; }
    juce::String getError() const override { return errorText; }

private:
    MovieTrackSource (std::unique_ptr<TrackDecoder>, double sampleRate, juce::String description);

    std::unique_ptr<TrackDecoder> decoder;
    double sampleRate;
    juce::String description;
    juce::int64 position = 0;
    bool failed = false;
    juce::String errorText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MovieTrackSource)
};
