#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "SimpleAudioPlayer.h"
#include "TunerModel.h"
#include "TunerStringsView.h"
#include "MenuTextButton.h"
#include "drawTextBtn.h"
#include "drawBtnLookAndFeel.h"

/** The tuner view: "Guitar" and "Bass" choose the instrument, one button per string
    plays that string's reference tone, and the strings are drawn with the sounding
    one swinging while a 200 ms timer runs. */
class TunerComponent : public juce::Component,
                       public juce::Timer,
                       private juce::Button::Listener
{
public:
    /** Tones go out through the device manager, which must outlive the tuner. */
    explicit TunerComponent (juce::AudioDeviceManager&);
    ~TunerComponent() override;

    /** What a click on "Guitar" or "Bass" does. */
    void selectInstrument (TunerModel::Instrument);

    /** What a click on a string button does: stop the tone, play this string's, animate. */
    void pluckString (int stringIndex);

    const TunerModel& getModel() const { return model; }
    const SimpleAudioPlayer& getAudioPlayer() const { return player; }
    juce::Button& getGuitarButton() { return guitarButton; }
    juce::Button& getBassButton() { return bassButton; }
    juce::Button& getStringButton (int stringIndex) { return *stringButtons[stringIndex]; }
    TunerStringsView& getStringsView() { return stringsView; }

    void resized() override;
    void timerCallback() override;

private:
    drawBtnLookAndFeel buttonLook;
    TunerModel model;
    SimpleAudioPlayer player;
    MenuTextButton guitarButton { "guitar button", "Guitar" };
    MenuTextButton bassButton { "bass button", "Bass" };
    juce::OwnedArray<drawTextBtn> stringButtons;
    TunerStringsView stringsView { model };

    void buttonClicked (juce::Button*) override;
    void setUpInstrumentButton (MenuTextButton&);
    void showStrings();
    void showSoundingString();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerComponent)
};
