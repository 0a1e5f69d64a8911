/*
 * Paints the time bar from section start and stop times in seconds. Each section becomes a box
 * scaled by songLen across the slider width, filled with a skin colour number picked from the
 * shared player state and labelled with its name. A gradient thumb is drawn on top. setMetaData
 * stores the sections and setPos the play position, and painting reads both. Choosing a colour
 * also writes gCurSectionIndex into the player state, so painting has a side effect that other
 * code can see.
 */
#include "MyTimeSliderLookAndFeel.h"
#include "PlayerState.h"
#include "base/PlayerLog.h"
#include "ui/SkinColours.h"

namespace
{
    // Used when songLen is unset: a 0–50 s section then covers a quarter of the width.
    constexpr float defaultSongLength = 200.0f;
    // A fixed pixel height for the placeholder bar, whatever the slider's height.
    constexpr int emptyBarHeight = 26;
}

void MyTimeSliderLookAndFeel::setMetaData (const juce::Array<float>& startTimes, const juce::Array<float>& stopTimes,
                                           const juce::StringArray& chapNames, int count)
{
    // Stored even when negative, since maxIndexSl <= 0 is what makes the background draw the empty
    // bar. A count of 0 copies the arrays but still draws empty.
    maxIndexSl = count;
    if (count < 0)
        return;

    startTimeSl = startTimes;
    stopTimeSl = stopTimes;
    chapNamesSl = chapNames;
    PlayerLog::ListLines lines ("timebar sections");
    // Logs only as many sections as count and both time arrays cover, so short arrays are never
    // indexed past their end.
    for (int i = 0; i < juce::jmin (count, startTimeSl.size(), stopTimeSl.size()); ++i)
        lines.write ("*** timebar section " + juce::String (i) + " = " + juce::String (startTimeSl[i]) + " - "
                     + juce::String (stopTimeSl[i]) + " " + chapNamesSl[i]);
}

void MyTimeSliderLookAndFeel::setPos (double seconds)
{
    curPos = (float) seconds;
}

int MyTimeSliderLookAndFeel::sectionColourNumber (int i) const
{
    auto& s = playerState();
    int colour;
    // Half-open range: with sections 0–10 and 10–20 and curPos 10, only the second counts as
    // playing.
    if (startTimeSl[i] <= curPos && curPos < stopTimeSl[i])
    {
        colour = s.gLoopThisSection ? 28 : 22;
        // A side effect of painting: the playing section becomes current, and the jump-target test
        // below compares against it.
        s.gCurSectionIndex = i;
    }
    else
    {
        colour = s.gLoopSectionIndex == i ? 23 : 25;
        if (s.gJumpToSectionIndex == i)
            colour = s.gHighlightToSection ? 26 : 27;
    }

    // Later tests override earlier ones. The looped section takes 28 or 29 whatever was chosen
    // above.
    if (s.gLoopSectionIndex == i)
        colour = s.gLoopThisSection ? 28 : 29;

    // The jump target wins last, but only when it differs from the current section. If section 3
    // is both the target and playing, the earlier choice stays.
    if (s.gJumpToSectionIndex == i && s.gJumpToSectionIndex != s.gCurSectionIndex)
        colour = s.gHighlightToSection ? 30 : (s.gDuringTimerPeriod ? 31 : 32);

    return colour;
}

void MyTimeSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bar styles fall back to the stock drawing, so the section boxes only appear on the other
    // styles.
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    // The background goes before the thumb so the thumb is painted over the section boxes.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void MyTimeSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                          float, float, float, juce::Slider::SliderStyle, juce::Slider&)
{
    // Overwrites songLen itself, so 200 s stays in place until the loader sets a real length.
    if (songLen <= 0.0f)
        songLen = defaultSongLength;

    if (maxIndexSl <= 0)
    {
        drawEmptyBar (g, x, y, width);
        return;
    }

    // Capped by both array sizes, so a count larger than the stored times draws only the sections
    // that exist.
    const int count = juce::jmin (maxIndexSl, startTimeSl.size(), stopTimeSl.size());
    for (int i = 0; i < count; ++i)
        drawSectionBox (g, i, x, y, width, height);
}

void MyTimeSliderLookAndFeel::drawEmptyBar (juce::Graphics& g, int x, int y, int width) const
{
    const juce::Rectangle<float> bar ((float) x, (float) y, (float) width, (float) emptyBarHeight);
    g.setColour (gCol (18));
    g.fillRect (bar);
    g.setColour (gCol (19));
    g.drawRect (bar, 2.0f);
}

void MyTimeSliderLookAndFeel::drawSectionBox (juce::Graphics& g, int i, int x, int y, int width, int height) const
{
    // Seconds map linearly to pixels. With width 400, songLen 200 and a section from 50 to 100 s,
    // rw = 100 and barLeft = 100.
    const float rw = (stopTimeSl[i] - startTimeSl[i]) * (float) width / songLen;
    const float barLeft = startTimeSl[i] * (float) width / songLen;
    const float barRight = barLeft + rw;

    juce::Path box;
    // The box starts 1 px below the top and is 14 px shorter than the slider.
    box.addRectangle ((float) x + barLeft, (float) y + 1.0f, rw, (float) height - 14.0f);
    g.setColour (gCol (sectionColourNumber (i)));
    g.fillPath (box);
    g.setColour (gCol (33));
    g.strokePath (box, juce::PathStrokeType (2.0f));

    g.setColour (gCol (34));
    // The name is centred in the box's width and the upper half of the height, without ellipsis.
    g.drawText (chapNamesSl[i], (int) ((float) x + barLeft), y + 5, (int) (barRight - barLeft), height / 2,
                juce::Justification::centred, false);
}

void MyTimeSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int, int, int, int height,
                                                     float sliderPos, float, float,
                                                     juce::Slider::SliderStyle style, juce::Slider&)
{
    if (style != juce::Slider::LinearHorizontal)
        return;

    const float h = (float) height;
    // Offsets are relative to sliderPos. With height 36 the thumb sits 3 px left of sliderPos and
    // is 4.5 px wide and 28 px tall.
    g.setGradientFill (juce::ColourGradient (gCol (10), sliderPos - h / 4.0f + 1.5f, 1.0f,
                                             gCol (11), h / 3.0f - 1.5f, h / 1.4f - 2.0f, false));
    g.fillRoundedRectangle (sliderPos - h / 4.0f + 6.0f, 0.0f, h / 6.0f - 1.5f, h / 1.2f - 2.0f, 2.0f);
}
