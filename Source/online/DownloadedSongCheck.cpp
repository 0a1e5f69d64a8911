/*
 * Validates a received file before it counts as a song. A movie must open, carry sound tracks and
 * decode the tail of each track, and a song file must name the expected movie.
 */
#include "DownloadedSongCheck.h"
#include "SongFileNames.h"
#include "engine/MovieFile.h"

namespace DownloadedSongCheck
{
    namespace
    {
        constexpr int tailSamples = 1024;

        bool trackEndDecodes (const MovieFile& movie, const MovieTrackInfo& track)
        {
            if (track.numSamples <= 0)
                return false;
            // Reads the last min(1024, length) samples, so a 10000-sample track is read from
            // sample 8976 and a 500-sample one from sample 0.
            const auto count = (int) juce::jmin ((juce::int64) tailSamples, track.numSamples);
            juce::AudioBuffer<float> tail;
            return movie.readRange (track.index, track.numSamples - count, count, tail);
        }
    }

    bool isSongMovie (const juce::File& file, juce::String& reason)
    {
        const auto movie = MovieFile::open (file, reason);
        if (movie == nullptr)
            return false;
        const auto& tracks = movie->getInfo().tracks;
        if (tracks.empty())
        {
            reason = "the movie has no sound track";
            return false;
        }
        // The first track whose end fails to decode stops the check and is named in reason.
        for (auto& track : tracks)
        {
            if (! trackEndDecodes (*movie, track))
            {
                reason = "track " + juce::String (track.index) + " of the movie is cut short or damaged";
                return false;
            }
        }
        return true;
    }

    bool isSongFileFor (const juce::File& file, const juce::String& movieName)
    {
        // An empty movie name never matches, whatever the file holds.
        return movieName.isNotEmpty()
            && SongFileNames::movieNameFromSongFileText (file.loadFileAsString()) == movieName;
    }
}
