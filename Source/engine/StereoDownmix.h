#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** How a track of any channel count is heard on a stereo pair.

    Channels are taken in pairs: the first of each pair feeds the left side, the
    second the right; with an odd count above one, the last channel feeds both
    sides. Each side is the average of the channels that feed it, so a mono track
    plays at full level on both sides and a stereo track is passed unchanged. */
namespace StereoDownmix
{
    /** Mixes numSamples of `channels` source channels into left and right (which may alias source[0], source[1]). */
    void toStereo (const float* const* source, int channels, float* left, float* right, int numSamples) noexcept;
}
