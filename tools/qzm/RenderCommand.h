#pragma once
#include <juce_core/juce_core.h>
#include "engine/OfflineRender.h"

/** qzm render: plays a chain of song-time ranges through the player's render path into a WAV,
    written as it renders. Stereo, or four channels (main, then monitor) when a track is routed
    to the monitor bus. */
namespace RenderCommand
{
    constexpr auto synopsis = "render SONG OUT.wav [--segments A-B,C-D,...] [--rate R] [--pitch CENTS] "
                              "[--volume V] [--track-volume I=V] [--mute I,...] [--solo I] [--out I=P[+P...],...] [--bus I=main|monitor|both,...] [--monitor-volume V]";

    /** Parses the options after SONG and OUT; false with a message for a bad argument. */
    bool parseOptions (const juce::StringArray& options, RenderRequest& request, juce::String& error);

    int run (const juce::StringArray& args);
}
