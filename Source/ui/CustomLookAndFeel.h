/*
 * Declares a LookAndFeel_V3 subclass whose constructor sets the popup menu colours and whose
 * overrides draw scroll bars, toggle buttons, combo boxes, linear sliders, slider buttons and
 * table headers. The drawing takes its colours from UiColours or from the component's own colour
 * ids, and thumbCentre is shared by the groove and thumb drawing so both agree on where the thumb
 * is.
 */
#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The player's look: dark scroll bars without arrow buttons, dark table headers
    with white titles, flat sliders and grey popup menus. Every control without a
    look-and-feel of its own draws through it. */
class CustomLookAndFeel : public juce::LookAndFeel_V3
{
public:
    CustomLookAndFeel();

    /* Returns false, and with the empty drawScrollbarButton no scroll bar drawn through this look
       gets arrow buttons. */
    bool areScrollbarButtonsVisible() override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isHighlighted, bool isDown) override;
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    /* Only isHighlighted changes the drawing, by colouring the box outline; isDown is not used. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isHighlighted, bool isDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle, juce::Slider&) override;
    /* Half the slider's cross size less one, kept between 3 and 9 pixels; the groove thickness is
       derived from it as well. */
    int getSliderThumbRadius (juce::Slider&) override;
    /* Plain "+" and "-" text buttons for sliders with increment and decrement buttons. */
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

protected:
    /** Where a linear slider's thumb centre sits. */
    static juce::Point<float> thumbCentre (int x, int y, int width, int height, float sliderPos, const juce::Slider&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
