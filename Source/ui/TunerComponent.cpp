/*
 * Builds the tuner view from a TunerModel, a SimpleAudioPlayer and buttons, and keeps them in
 * step. Clicks go through buttonClicked to selectInstrument or pluckString, which change the
 * model, start or stop the tone, and start or stop the 200 ms timer. Each tick advances the model
 * one step and repaints the strings view. Layout lines each string button up with the row where
 * the strings view draws its string.
 */
#include "TunerComponent.h"
#include "RadioButtonClicks.h"
#include "EmbeddedResource.h"
#include "base/PlayerLog.h"

namespace
{
    constexpr int instrumentRadioGroup = 400;
    constexpr int instrumentRowHeight = 50;
    constexpr int instrumentButtonWidth = 110;
    constexpr int gap = 10;
}

TunerComponent::TunerComponent (juce::AudioDeviceManager& devices)
    : player (devices)
{
    setUpInstrumentButton (guitarButton);
    setUpInstrumentButton (bassButton);
    guitarButton.setToggleState (true, juce::dontSendNotification);

    // Six buttons are made once, enough for guitar; showStrings hides the ones the current
    // instrument lacks.
    for (int i = 0; i < TunerModel::maxStrings; ++i)
    {
        auto* button = stringButtons.add (new drawTextBtn (TunerModel::stringName (i), "string"));
        button->setLookAndFeel (&buttonLook);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    addAndMakeVisible (stringsView);
    showStrings();
}

TunerComponent::~TunerComponent()
{
    stopTimer();
    for (auto* button : stringButtons)
        button->setLookAndFeel (nullptr);
    guitarButton.setLookAndFeel (nullptr);
    bassButton.setLookAndFeel (nullptr);
}

void TunerComponent::setUpInstrumentButton (MenuTextButton& button)
{
    button.setLookAndFeel (&buttonLook);
    // A shared radio group plus clicking-toggles makes a click light this button and switch the
    // other one off.
    button.setRadioGroupId (instrumentRadioGroup, juce::dontSendNotification);
    button.setClickingTogglesState (true);
    button.addListener (this);
    addAndMakeVisible (button);
}

//==============================================================================
void TunerComponent::selectInstrument (TunerModel::Instrument which)
{
    // The tone and animation stop first, so nothing keeps going for a string the new instrument
    // may lack.
    player.stop();
    stopTimer();
    model.setInstrument (which);
    const bool guitar = which == TunerModel::Instrument::guitar;
    // Set without notification, so direct calls still update the buttons without re-entering
    // buttonClicked.
    guitarButton.setToggleState (guitar, juce::dontSendNotification);
    bassButton.setToggleState (! guitar, juce::dontSendNotification);
    plog (juce::String ("*** tuner instrument = ") + (guitar ? "guitar" : "bass"));
    showStrings();
}

void TunerComponent::pluckString (int stringIndex)
{
    if (! model.pluck (stringIndex))
        return;

    const auto fileName = TunerModel::toneFileName (model.getInstrument(), stringIndex);
    const auto tone = EmbeddedResource::find (fileName);
    // A missing or undecodable tone is only logged; the animation still runs.
    if (! player.playFromMemory (tone.data, tone.size))
        plog ("*** tuner tone missing = " + fileName);

    startTimer (TunerModel::animationIntervalMs);
    showSoundingString();
    plog ("*** tuner string = " + fileName);
}

void TunerComponent::buttonClicked (juce::Button* button)
{
    // A radio button switched off by another's click also reports a click, and that one is ignored
    // here.
    if (! isOwnClick (*button))
        return;
    if (button == &guitarButton)
        selectInstrument (TunerModel::Instrument::guitar);
    else if (button == &bassButton)
        selectInstrument (TunerModel::Instrument::bass);
    else if (const int stringIndex = stringButtons.indexOf (dynamic_cast<drawTextBtn*> (button)); stringIndex >= 0)
        pluckString (stringIndex);
}

void TunerComponent::timerCallback()
{
    // The last step still repaints, so the string goes back to straight and unlit.
    if (! model.step())
        stopTimer();
    showSoundingString();
}

//==============================================================================
void TunerComponent::showStrings()
{
    for (int i = 0; i < stringButtons.size(); ++i)
        stringButtons[i]->setVisible (i < model.getStringCount());
    resized();
    showSoundingString();
}

void TunerComponent::showSoundingString()
{
    for (int i = 0; i < stringButtons.size(); ++i)
        stringButtons[i]->setToggleState (i == model.getSoundingString(), juce::dontSendNotification);
    stringsView.repaint();
}

void TunerComponent::resized()
{
    auto area = getLocalBounds();
    auto instrumentRow = area.removeFromTop (instrumentRowHeight).reduced (0, 5);
    guitarButton.setBounds (instrumentRow.removeFromLeft (instrumentButtonWidth));
    instrumentRow.removeFromLeft (gap);
    bassButton.setBounds (instrumentRow.removeFromLeft (instrumentButtonWidth));

    const int count = model.getStringCount();
    // With 4 strings in 400 pixels, a row is 100 and the button is min(64, 80) = 64. With 6
    // strings in 300, a row is 50 and the button is 40.
    const int rowHeight = area.getHeight() / juce::jmax (1, count);
    const int buttonSize = juce::jlimit (16, 64, (rowHeight * 4) / 5);
    auto buttonColumn = area.removeFromLeft (buttonSize);
    area.removeFromLeft (gap);
    stringsView.setBounds (area);

    for (int i = 0; i < count; ++i)
    {
        // Each button is centred on the y where TunerStringsView draws its string, offset by the
        // view's top.
        const float centreY = (float) area.getY() + TunerStringsView::stringY (i, count, (float) area.getHeight());
        stringButtons[i]->setBounds (buttonColumn.withHeight (buttonSize)
                                                 .withY (juce::roundToInt (centreY - (float) buttonSize * 0.5f)));
    }
}
