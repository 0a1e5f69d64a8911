#pragma once
#include "MoviePlayer.h"
#include <functional>
#include <map>

/** What to play offline: a chain of song-time ranges and a mix. */
struct RenderRequest
{
    std::vector<std::pair<double, double>> ranges;   ///< seconds; empty = the whole song once
    double rate = 1.0;
    double pitchCents = 0.0;
    float volume = 1.0f;                             ///< movie (Main) volume, 1.0 = unity
    std::map<int, float> pairVolumes;                ///< output pair (2 up) -> level, 1.0 = unity
    std::map<int, float> trackVolumes;               ///< 1-based track -> gain (1.0 = unity)
    std::map<int, OutputPairs> trackOutputs;         ///< 1-based track -> output pairs; unlisted tracks play on Main
    std::vector<int> mutedTracks;
    int soloTrack = 0;                               ///< 0 = none
};

/** Plays a request through the player's render path, faster than real time. */
namespace OfflineRender
{
    /** The edit list of a chain of song-time ranges (truncated to whole samples). */
    EditList editListFor (const std::vector<std::pair<double, double>>& ranges, double sampleRate);

    /** Applies a request's mix to a player (volumes in 8.8 units, mutes as disabled tracks). */
    void applyMix (MoviePlayer& player, const RenderRequest& request);

    /** Two per output pair up to the highest pair a track of the request is routed to (2 at least). */
    int outputChannelsFor (const RenderRequest& request);

    /** Receives each rendered block; returns false to stop the render. */
    using BlockSink = std::function<bool (const float* const* channels, int numChannels, int numSamples)>;

    /** Renders the whole chain (duration / rate samples) block by block into sink, holding
        only a block at a time. False when the sink stopped it. */
    bool render (std::shared_ptr<const MediaSource> media, const RenderRequest& request, const BlockSink& sink);

    /** The whole render in memory (tests and short chains). */
    juce::AudioBuffer<float> render (std::shared_ptr<const MediaSource> media, const RenderRequest& request);

    /** Called now and then with the share done (0 to 1); returning false cancels. */
    using Progress = std::function<bool (double done)>;

    /** Renders into a 32-bit float WAV as it plays, under a temporary name renamed into
        place at the end; on failure or cancellation the file is untouched and error says why. */
    bool renderToWav (std::shared_ptr<const MediaSource> media, const RenderRequest& request,
                      const juce::File& file, juce::String& error, const Progress& progress = {});

    /** Writes float samples as a 32-bit float WAV (temporary file, then renamed). */
    bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file, juce::String& error);
}
