/*
 * Opens a song movie and presents it to the player as a MediaSource. Every query reads the movie's
 * info, and decoders come from the movie itself. openSongMedia rejects a movie with no sound
 * track, so every source it returns has at least one track, and the wrapper owns the movie for as
 * long as the source is shared.
 */
#include "SongMedia.h"
#include "MovieFile.h"

namespace
{
    class MovieMediaSource : public MediaSource
    {
    public:
        explicit MovieMediaSource (std::unique_ptr<MovieFile> m) : movie (std::move (m)) {}

        double getSampleRate() const override { return movie->getInfo().sampleRate; }
        juce::int64 getLengthInSamples() const override { return movie->getInfo().durationSamples; }
        int getNumTracks() const override { return (int) movie->getInfo().tracks.size(); }

        juce::String getTrackName (int index) const override
        {
            // Track indices count from 1: index 1 reads tracks[0]. Any index outside 1..count
            // gives an empty name here and 0 channels below instead of reading out of range.
            return validIndex (index) ? movie->getInfo().tracks[(size_t) index - 1].name : juce::String();
        }

        int getTrackChannels (int index) const override
        {
            return validIndex (index) ? movie->getInfo().tracks[(size_t) index - 1].numChannels : 0;
        }

        // The index goes to the movie unchecked.
        std::unique_ptr<TrackDecoder> createDecoder (int index) const override { return movie->createDecoder (index); }

    private:
        bool validIndex (int index) const { return index >= 1 && index <= getNumTracks(); }

        std::unique_ptr<MovieFile> movie;
    };
}

std::shared_ptr<const MediaSource> openSongMedia (const juce::File& file, juce::String& error)
{
    auto movie = MovieFile::open (file, error);
    if (movie == nullptr)
        return nullptr;
    if (movie->getInfo().tracks.empty())
    {
        error = file.getFullPathName() + " has no sound track";
        return nullptr;
    }
    return std::make_shared<MovieMediaSource> (std::move (movie));
}
