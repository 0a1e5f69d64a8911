#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "StemMixer.h"
#include "volumeDot.h"

/** One stem's strip: name, level meter, Left and Right levels with minus and plus,
    mute and solo. A thin view over the stem mixer, which holds the strip's state. */
class TrackControlComp : public juce::Component,
                         public juce::Button::Listener,
                         public juce::Slider::Listener,
                         private StemMixer::Listener
{
public:
    TrackControlComp (StemMixer& mixer, int stemNumber);
    ~TrackControlComp() override;

    int getStemNumber() const { return stemNumber; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;

    /** Dots lit in each meter row now. */
    int getLitDots() const;

    juce::Label trackNameLabel;
    juce::Slider trackVolSlider, trackBalSlider;             ///< hidden: the engine's volume and balance
    juce::Slider trackLeftVolSlider, trackRightVolSlider;
    std::unique_ptr<juce::DrawableButton> muteButton, soloButton, volumeMinusButton, volumePlusButton;
    juce::TextButton outputButton;   ///< opens the output pair menu; shows where the stem goes

    /** Carries the meter value and paints it as a bar. */
    class stemVolumeButton : public juce::Button
    {
    public:
        stemVolumeButton() : juce::Button ("stemVolumeButton") { setInterceptsMouseClicks (false, false); }
        void setMeterValue (float value);
        float getMeterValue() const { return meterValue; }
        void paintButton (juce::Graphics&, bool, bool) override;

    private:
        float meterValue = 0.0f;
    };

    static const juce::Colour soloedBackground;

private:
    void stripChanged (int stem) override;
    void refresh();
    void showMeter (float value);
    void setUpLevelSlider (juce::Slider&, const juce::String& name);

    StemMixer& mixer;
    const int stemNumber;
    std::array<stemVolumeButton, 2> meterButtons;
    juce::OwnedArray<volumeDot> dots;     ///< row 0 then row 1, 11 each

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackControlComp)
};
