#pragma once
#include <juce_audio_basics/juce_audio_basics.h>   // engine: no GUI includes
#include "TrackDecoder.h"
#include <memory>
#include <vector>

/** One sound track of a song movie. */
struct MovieTrackInfo
{
    int index = 0;              ///< 1-based, among the sound tracks only
    juce::String name;          ///< udta/name, else handler name
    int numChannels = 0;
    juce::int64 numSamples = 0; ///< declared duration, in samples of the movie's rate
};

/** What a song movie holds. */
struct MovieInfo
{
    int timeScale = 0;                 ///< = sample rate for our songs
    double sampleRate = 0;
    juce::int64 durationSamples = 0;   ///< longest track
    double durationSeconds = 0;
    std::vector<MovieTrackInfo> tracks;
};

/** A song movie opened for reading: its tracks and a decoder per track.
    Tracks that are not sound (video, text, chapters) are not tracks of the song. */
class MovieFile
{
public:
    ~MovieFile();

    /** Opens a song movie; nullptr with a clear message in `error` when it cannot. */
    static std::unique_ptr<MovieFile> open (const juce::File& file, juce::String& error);

    /** The tracks, durations and rates read when the file was opened. */
    const MovieInfo& getInfo() const;

    /** The movie's file. */
    const juce::File& getFile() const;

    /** A new independent decoder (its own demuxer/codec context) for track `index` (1-based); nullptr if out of range. */
    std::unique_ptr<TrackDecoder> createDecoder (int index) const;

    /** Convenience: decodes [start, start+numSamples) of a track into dest (resized to the track's channels).
        False when the track does not exist, the range is not inside it, or decoding fails. */
    bool readRange (int index, juce::int64 start, int numSamples, juce::AudioBuffer<float>& dest) const;

private:
    /** Where a sound track lives in the file, for its decoders. */
    struct TrackLocation
    {
        int streamIndex = 0;   ///< FFmpeg stream in the whole movie
        juce::String streamShape;
    };

    MovieFile (const juce::File&, MovieInfo, std::vector<TrackLocation>, std::vector<juce::int64> trackBoxes);

    juce::File file;
    MovieInfo info;
    std::vector<TrackLocation> locations;   ///< one per sound track, in track order
    std::vector<juce::int64> trackBoxes;    ///< where each FFmpeg stream's trak box starts; empty when unknown

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MovieFile)
};
