#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** Carries what the player renders, at the rate of the song that plays, to the rate of the
    device. Songs of different rates can follow one another on the very sample where one ends (a
    segue from a 44.1 kHz song into a 48 kHz one): each is read at its own rate, so neither plays
    fast or slow. Where the song's rate is the device's, the samples pass through untouched.
    Render thread only, apart from reset(); never allocates once made. */
class DeviceRateConverter
{
public:
    /** What is converted: the player's render path. */
    struct Source
    {
        virtual ~Source() = default;

        /** Fills up to numSamples of every channel at getSourceRate() and returns how many it
            filled. It fills fewer, even none, only where what follows is at another rate, which
            getSourceRate() gives from then on. */
        virtual int pull (float* const* channels, int numChannels, int numSamples) noexcept = 0;

        /** The rate of the samples the next pull() fills. */
        virtual double getSourceRate() const noexcept = 0;
    };

    DeviceRateConverter (int maxChannels, int capacity);

    /** Starts afresh for a device at deviceRate, forgetting what was pulled and not yet heard.
        Call while nothing renders. */
    void reset (double deviceRate) noexcept;

    double getDeviceRate() const noexcept { return deviceRate; }

    /** numSamples at the device's rate into numChannels (at most maxChannels, none nullptr). */
    void process (float* const* outputs, int numChannels, int numSamples, Source& source) noexcept;

private:
    bool passesThrough() const noexcept { return step == 1.0 && pos == std::floor (pos); }
    void copyThrough (float* const* outputs, int numChannels, int& done, int numSamples, Source& source) noexcept;
    void interpolate (float* const* outputs, int numChannels, int& done, int numSamples, Source& source) noexcept;
    void fill (int wanted, int numChannels, Source& source) noexcept;
    void advance() noexcept;
    void changeRate() noexcept;

    juce::AudioBuffer<float> pending;   // pulled at the source's rate; sample 0 is history for the interpolation
    int count = 1;                      // samples in pending
    double deviceRate = 44100.0;
    double pos = 1.0;                   // where in pending the next output sample falls
    double step = 1.0;                  // source samples per output sample at pos
    double pendingRate = 44100.0;       // the rate of the last sample pulled
    int rateChangeAt = -1;              // from this sample of pending on, the source's rate is another
    double stepAfter = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceRateConverter)
};
