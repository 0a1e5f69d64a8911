#pragma once
#include <juce_core/juce_core.h>
#include "engine/OfflineRender.h"

/** qzm render: plays a chain of song-time ranges through the player's render path into a WAV. */
namespace RenderCommand
{
    constexpr auto synopsis = "render SONG OUT.wav [--segments A-B,C-D,...] [--rate R] [--pitch CENTS] "
                              "[--volume V] [--track-volume I=V] [--mute I,...] [--solo I]";

    /** Parses the options after SONG and OUT; false with a message for a bad argument. */
    bool parseOptions (const juce::StringArray& options, RenderRequest& request, juce::String& error);

    int run (const juce::StringArray& args);
}
