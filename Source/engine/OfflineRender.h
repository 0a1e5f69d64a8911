#pragma once
#include "MoviePlayer.h"
#include <map>

/** What to play offline: a chain of song-time ranges and a mix. */
struct RenderRequest
{
    std::vector<std::pair<double, double>> ranges;   ///< seconds; empty = the whole song once
    double rate = 1.0;
    double pitchCents = 0.0;
    float volume = 1.0f;                             ///< movie volume, 1.0 = unity
    std::map<int, float> trackVolumes;               ///< 1-based track -> gain (1.0 = unity)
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

    /** Renders the whole chain: duration / rate samples of stereo output. */
    juce::AudioBuffer<float> render (std::shared_ptr<const MediaSource> media, const RenderRequest& request);

    /** Writes stereo float samples as a 32-bit float WAV. */
    bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file, juce::String& error);
}
