/*
 * Keeps the tuner's rules free of any window: string data per instrument, plus a countdown that
 * pluck() starts and the timer advances through step().
 */
#include "TunerModel.h"

namespace
{
    const char* const guitarNotes[] { "E2", "A2", "D3", "G3", "B3", "E4" };
    const char* const bassNotes[]   { "E1", "A1", "D2", "G2" };
}

int TunerModel::stringCount (Instrument which)
{
    return which == Instrument::guitar ? 6 : 4;
}

juce::String TunerModel::stringName (int stringIndex)
{
    static const juce::StringArray names { "E", "A", "D", "G", "B", "E" };
    return names[stringIndex];
}

float TunerModel::lineWidth (Instrument which, int stringIndex)
{
    const float widest = which == Instrument::guitar ? 5.5f : 10.5f;
    // Strings thin by 0.8 per index: guitar string 0 is 4.7 wide and string 5 is 0.7, while bass
    // string 0 is 9.7.
    return widest - 0.8f * (float) (stringIndex + 1);
}

juce::String TunerModel::toneFileName (Instrument which, int stringIndex)
{
    if (stringIndex < 0 || stringIndex >= stringCount (which))
        return {};
    const bool guitar = which == Instrument::guitar;
    return juce::String ("tone_") + (guitar ? "guitar_" : "bass_")
           + (guitar ? guitarNotes : bassNotes)[stringIndex] + ".wav";
}

void TunerModel::setInstrument (Instrument which)
{
    instrument = which;
    silence();
}

bool TunerModel::pluck (int stringIndex)
{
    if (stringIndex < 0 || stringIndex >= getStringCount())
        return false;
    sounding = stringIndex;
    stepsLeft = animationSteps;
    return true;
}

bool TunerModel::step()
{
    // When the countdown reaches zero it also silences the string, so a pluck's 9 steps end with
    // nothing sounding.
    if (stepsLeft > 0 && --stepsLeft == 0)
        sounding = -1;
    return isAnimating();
}

void TunerModel::silence()
{
    sounding = -1;
    stepsLeft = 0;
}

float TunerModel::getSwing() const
{
    if (! isAnimating())
        return 0.0f;
    const float fade = (float) stepsLeft / (float) animationSteps;
    // The sign alternates each step while the size shrinks: 9 steps left gives -1, 8 gives about
    // 0.89, and 1 gives about -0.11.
    return (stepsLeft % 2 == 0 ? 1.0f : -1.0f) * fade;
}
