/*
 * Mixes a block of any number of channels down to a left and right buffer, averaging each side
 * over the channels that feed it.
 */
#include "StereoDownmix.h"

namespace StereoDownmix
{
    void toStereo (const float* const* source, int channels, float* left, float* right, int numSamples) noexcept
    {
        using V = juce::FloatVectorOperations;

        // No channels at all gives silence on both sides.
        if (channels <= 0)
        {
            V::clear (left, numSamples);
            V::clear (right, numSamples);
            return;
        }

        // A mono source is copied to both sides at full level; the left copy is skipped when left
        // already is source[0].
        if (channels == 1)
        {
            if (left != source[0])
                V::copy (left, source[0], numSamples);
            V::copy (right, source[0], numSamples);
            return;
        }

        // Channels 0, 2, 4 ... to the left, 1, 3, 5 ... to the right; an odd last one to both.
        const bool oddLast = channels % 2 == 1;
        const int pairs = channels / 2;
        // Both sides share one divisor. With 5 channels there are 2 pairs plus an odd last
        // channel, so the scale is 1/3: left = (c0+c2+c4)/3 and right = (c1+c3+c4)/3. With 2
        // channels no scaling happens at all.
        const float leftScale = 1.0f / (float) (pairs + (oddLast ? 1 : 0));
        const float rightScale = leftScale;

        // Channels 0 and 1 are copied before anything is added, which is what lets left and right
        // alias source[0] and source[1].
        if (left != source[0])
            V::copy (left, source[0], numSamples);
        if (right != source[1])
            V::copy (right, source[1], numSamples);
        for (int p = 1; p < pairs; ++p)
        {
            V::add (left, source[2 * p], numSamples);
            V::add (right, source[2 * p + 1], numSamples);
        }
        if (oddLast)
        {
            V::add (left, source[channels - 1], numSamples);
            V::add (right, source[channels - 1], numSamples);
        }
        if (channels > 2)
        {
            V::multiply (left, leftScale, numSamples);
            V::multiply (right, rightScale, numSamples);
        }
    }
}
