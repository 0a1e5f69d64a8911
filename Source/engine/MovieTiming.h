#pragma once
#include "FfmpegSupport.h"
#include <juce_core/juce_core.h>

/** The one check of a sound track's timing, made whenever a movie is opened (the
    player, render, info, to-wav and build all open movies the same way), so that a
    lying header is reported as damage instead of playing silence or asking for
    absurd amounts of memory. */
namespace MovieTiming
{
    /** The length of the track's audio data (its sample table), in samples at sampleRate; 0 when unknown. */
    juce::int64 mediaSamples (const AVStream& stream, int sampleRate);

    /** Empty when the track can be played for `declared` samples; otherwise why not, as a clause
        ("its media time scale ..."). */
    juce::String check (const AVStream& stream, int sampleRate, juce::int64 declared);
}
