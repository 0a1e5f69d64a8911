#include "MovieTiming.h"

namespace MovieTiming
{
    namespace
    {
        constexpr juce::int64 maxSeconds = 24 * 3600;
        constexpr juce::int64 tolerance = 4096;   // as much as the decoder pads at a track's end
    }

    juce::int64 mediaSamples (const AVStream& stream, int sampleRate)
    {
        if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0 && stream.time_base.num > 0 && stream.time_base.den > 0)
            return av_rescale_q (stream.duration, stream.time_base, AVRational { 1, sampleRate });
        return 0;
    }

    juce::String check (const AVStream& stream, int sampleRate, juce::int64 declared)
    {
        // A coarser clock than the sample rate cannot place the audio to the sample: the
        // packets' times are then nonsense (a damaged or hostile header).
        if (stream.time_base.num != 1 || stream.time_base.den < sampleRate)
            return "its media time scale (" + juce::String (stream.time_base.den) + " per "
                   + juce::String (stream.time_base.num) + " s) cannot time samples at " + juce::String (sampleRate) + " Hz";

        const auto media = mediaSamples (stream, sampleRate);
        if (declared <= 0 || media <= 0)
            return "it declares no length";

        if (declared > maxSeconds * (juce::int64) sampleRate)
            return "its declared length (" + juce::String ((double) declared / sampleRate, 1) + " s) is beyond any song";

        // Its audio data must cover the length its header claims (an encoder's last frame of slack aside).
        if (declared > media + tolerance)
            return "its header claims " + juce::String ((double) declared / sampleRate, 3) + " s but its audio data lasts "
                   + juce::String ((double) media / sampleRate, 3) + " s";

        return {};
    }
}

