/*
 * Presents one track of a movie file as a sample source: create opens a decoder for the track
 * index, and read passes blocks through while counting the samples delivered. A read that yields
 * nothing before the decoder's declared length marks the source as failed with a reason, and every
 * later read returns zero.
 */
#include "MovieTrackSource.h"

std::unique_ptr<MovieTrackSource> MovieTrackSource::create (const MovieFile& movie, int trackIndex, juce::String& error)
{
    auto description = "track " + juce::String (trackIndex) + " of \"" + movie.getFile().getFullPathName() + "\"";
    auto decoder = movie.createDecoder (trackIndex);
    if (decoder == nullptr)
    {
        error = description + " cannot be decoded";
        return nullptr;
    }
    return std::unique_ptr<MovieTrackSource> (new MovieTrackSource (std::move (decoder), movie.getInfo().sampleRate, description));
}

MovieTrackSource::MovieTrackSource (std::unique_ptr<TrackDecoder> d, double rate, juce::String text)
    : decoder (std::move (d)), sampleRate (rate), description (std::move (text))
{
}

int MovieTrackSource::read (float* const* dest, int numSamples)
{
    if (failed)
        return 0;

    auto got = decoder->read (dest, numSamples);
    position += got;

    // The decoder pads a short tail itself, so stopping early means damaged data.
    if (got == 0 && numSamples > 0 && position < decoder->getNumSamples())
    {
        // The failure sticks, so later reads return 0 at once without calling the decoder again.
        failed = true;
        errorText = description + " is damaged: decoding stopped at sample " + juce::String (position)
                  + " of " + juce::String (decoder->getNumSamples());
    }
    return got;
}
