#pragma once
#include <juce_core/juce_core.h>

/** The tuner's strings, which one sounds and how far its animation has gone;
    free of any window so the rules can be checked on their own. */
class TunerModel
{
public:
    enum class Instrument { guitar, bass };

    static constexpr int maxStrings = 6;
    static constexpr int animationIntervalMs = 200;
    /** Animation steps per pluck: about as long as a reference tone lasts. */
    static constexpr int animationSteps = 9;

    static int stringCount (Instrument);
    /** "E", "A", "D", "G", "B", "E" for strings 0 ... 5. */
    static juce::String stringName (int stringIndex);
    /** 5.5 - 0.8 (i + 1) for guitar, 10.5 - 0.8 (i + 1) for bass. */
    static float lineWidth (Instrument, int stringIndex);
    /** The embedded reference recording of the string ("tone_guitar_E2.wav" ...). */
    static juce::String toneFileName (Instrument, int stringIndex);

    Instrument getInstrument() const { return instrument; }
    int getStringCount() const { return stringCount (instrument); }

    /** Switches instrument; whatever sounded is forgotten. */
    void setInstrument (Instrument);

    /** Marks the string as sounding and restarts the animation. Ignores strings the instrument lacks. */
    bool pluck (int stringIndex);

    /** One animation step; returns whether the animation goes on. The string stops sounding at the end. */
    bool step();

    /** Stops the animation and the sounding string. */
    void silence();

    /** The sounding string, or -1. */
    int getSoundingString() const { return sounding; }
    bool isAnimating() const { return stepsLeft > 0; }

    /** The sounding string's swing for this step, -1 ... 1, fading to 0 as the tone dies. */
    float getSwing() const;

private:
    Instrument instrument = Instrument::guitar;
    int sounding = -1;
    int stepsLeft = 0;
};
