#pragma once
#include "AudioSampleSource.h"
#include "BuildProgress.h"
#include "SongCodec.h"
#include <vector>

/** Builds a song movie: one sound track per source, in order, each named, encoded
    in parallel. The movie is written under a temporary name beside the target and
    renamed into place only when complete, so a failed, cancelled or interrupted
    build never leaves a half-written song under the song's name. */
class SongBuilder
{
public:
    struct TrackInput
    {
        std::unique_ptr<AudioSampleSource> source;
        juce::String name;
    };

    struct Options
    {
        SongCodec codec = SongCodec::aac;
        int sampleRate = 44100;
        int numThreads = 2;
        BuildProgress progress;
    };

    /** Sources at another rate are resampled to the song's rate. An existing target
        is replaced. False with a reason on failure; the target is then unchanged. */
    static bool build (std::vector<TrackInput> tracks, const juce::File& target, const Options& options, juce::String& error);

    /** The temporary file a build of `target` writes first; left-overs of a killed
        build match the songs folder's start-up clean-up pattern "tmp*.tmp". */
    static juce::File temporaryFileFor (const juce::File& target);

    /** Deletes what killed builds left directly in a folder; returns how many. */
    static int deleteLeftoverTemporaries (const juce::File& folder);
};
