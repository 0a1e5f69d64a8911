#pragma once
#include <juce_core/juce_core.h>

class QuickTimeMovieComponent;

/** Tempo and key as step counters: rate = gRateValue / 20 (0.60 .. 1.40 by the buttons),
    pitch in semitones (-6 .. +6 by the buttons), applied to the playing movie. */
class RateAndPitch
{
public:
    explicit RateAndPitch (QuickTimeMovieComponent* player);

    /** Called whenever a display text changes. */
    std::function<void()> onDisplayChanged;

    void slower()  { stepRate (-1); }
    void faster()  { stepRate (+1); }
    void lower()   { stepPitch (-1); }
    void higher()  { stepPitch (+1); }

    /** The rate display: a whole percentage, or "0" while neutral at normal speed. */
    juce::String getRateText() const { return rateText; }
    juce::String getPitchText() const { return juce::String (pitchValue()); }

    /** Shows a rate factor by the display rule. */
    void showRate (double rate);

    /** Rate and pitch back to normal; while playing, re-applies the rate and playback. */
    void resetWithinMix();
    /** The mix reset's first half: counters to neutral and pitch 0 applied; whether the movie was playing. */
    bool resetPitchForMix();
    /** The mix reset's last half, after the stems: rate 1.0, applied to a movie that was playing. */
    void resetRateForMix (bool wasPlaying);

    /** Resuming from pause or restarting after a solo change: the rate from the counter. */
    void reapplyRateFromCounter();

    /** A fresh start: the stored pitch, then the stored rate. */
    void applyStoredValues();

    /** A saved mix: pitch in cents, rate as a factor. */
    void restoreSaved (double cents, double rate);

private:
    void stepRate (int delta);
    void stepPitch (int delta);
    bool hasMovie() const;
    static int pitchValue();

    QuickTimeMovieComponent* player;
    juce::String rateText { "0" };
};
