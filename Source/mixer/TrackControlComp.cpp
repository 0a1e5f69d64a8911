/*
 * Shows one stem's strip and passes its clicks and slider moves to the StemMixer, which clamps,
 * stores and sends them. The strip is a mixer listener. On stripChanged for its own stem, refresh
 * reads the Strip back and sets every control without notification, so the mixer's values are what
 * show and no change loops back. The volume and balance sliders are built but stay hidden. The
 * meter appears in each of two rows, as a bar and as a row of dots.
 */
#include "TrackControlComp.h"
#include "OutputPairMenu.h"
#include "ui/UiColours.h"
#include "ui/ButtonFaces.h"

const juce::Colour TrackControlComp::soloedBackground (0xffff7171);

TrackControlComp::TrackControlComp (StemMixer& m, int stem)
    : mixer (m), stemNumber (stem)
{
    setName ("TrackControlComp " + juce::String (stem));
    trackNameLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    // Clicks on the name pass through the label to the strip beneath it.
    trackNameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (trackNameLabel);

    // These use the same ranges the mixer clamps to; they are added hidden and reach the mixer
    // only when their values change.
    trackVolSlider.setRange (0.0, 256.0, 1.0);
    trackVolSlider.setValue (256.0, juce::dontSendNotification);
    trackBalSlider.setRange (-128.0, 128.0, 1.0);
    trackBalSlider.setValue (0.0, juce::dontSendNotification);
    for (auto* hidden : { &trackVolSlider, &trackBalSlider })
    {
        hidden->addListener (this);
        addChildComponent (*hidden);
    }
    outputButton.setName ("output button");
    outputButton.setColour (juce::TextButton::buttonColourId, UiColours::raised);
    outputButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    outputButton.addListener (this);
    addAndMakeVisible (outputButton);

    setUpLevelSlider (trackLeftVolSlider, "Left");
    setUpLevelSlider (trackRightVolSlider, "Right");

    muteButton = ButtonFaces::makeButton ("mute button", "stem_mute");
    soloButton = ButtonFaces::makeButton ("solo button", "stem_solo");
    volumeMinusButton = ButtonFaces::makeButton ("volumeMinusButton", "volume_down");
    volumePlusButton = ButtonFaces::makeButton ("volumePlusButton", "volume_up");
    for (auto* b : { muteButton.get(), soloButton.get(), volumeMinusButton.get(), volumePlusButton.get() })
    {
        b->addListener (this);
        addAndMakeVisible (*b);
    }

    for (auto& meter : meterButtons)
        addAndMakeVisible (meter);
    // Each dot gets its position within its row; all start hidden until showMeter makes the lit
    // ones visible.
    for (int i = 0; i < 2 * volumeDot::dotsPerRow; ++i)
        addChildComponent (dots.add (new volumeDot (i % volumeDot::dotsPerRow)));

    // Registration comes after every child exists because refresh touches them all; the destructor
    // removes this pointer again.
    mixer.addListener (this);
    refresh();
}

TrackControlComp::~TrackControlComp()
{
    mixer.removeListener (this);
}

void TrackControlComp::setUpLevelSlider (juce::Slider& slider, const juce::String& name)
{
    slider.setName (name);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The 0.01 step matches the mixer's snapToSliderGrid.
    slider.setRange (0.0, 1.0, 0.01);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

//==============================================================================
void TrackControlComp::buttonClicked (juce::Button* button)
{
    if (button == muteButton.get())
        mixer.muteClicked (stemNumber);
    else if (button == soloButton.get())
        mixer.soloClicked (stemNumber);
    else if (button == volumeMinusButton.get())
        mixer.stepLevels (stemNumber, -0.1);
    else if (button == volumePlusButton.get())
        mixer.stepLevels (stemNumber, 0.1);
    else if (button == &outputButton)
        OutputPairMenu::show (mixer, stemNumber, outputButton);
}

void TrackControlComp::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &trackLeftVolSlider || slider == &trackRightVolSlider)
        mixer.setLevels (stemNumber, trackLeftVolSlider.getValue(), trackRightVolSlider.getValue());
    else if (slider == &trackVolSlider || slider == &trackBalSlider)
        mixer.setVolumeAndBalance (stemNumber, trackVolSlider.getValue(), trackBalSlider.getValue());
    else
        juce::Logger::outputDebugString (" ERROR !!! no slider found !!!\n");
}

//==============================================================================
void TrackControlComp::stripChanged (int stem)
{
    if (stem == stemNumber)
        refresh();
}

void TrackControlComp::refresh()
{
    if (! mixer.hasStrip (stemNumber))
        return;
    const auto& strip = mixer.getStrip (stemNumber);
    trackNameLabel.setText (strip.name, juce::dontSendNotification);
    const auto where = mixer.describeOutputs (stemNumber);
    // An asterisk marks a stem that has a pair the device lacks, which is heard on Main.
    outputButton.setButtonText (mixer.getOutputs (stemNumber).shortName() + (where.contains ("(on Main)") ? "*" : ""));
    outputButton.setTooltip ("Heard on: " + where + " - click to choose the output pairs");
    // dontSendNotification keeps these updates from calling sliderValueChanged, and so from
    // calling back into the mixer.
    trackLeftVolSlider.setValue (strip.left, juce::dontSendNotification);
    trackRightVolSlider.setValue (strip.right, juce::dontSendNotification);
    trackVolSlider.setValue (strip.volume, juce::dontSendNotification);
    trackBalSlider.setValue (strip.balance, juce::dontSendNotification);

    const bool soloLook = strip.state == StemMixer::soloed || strip.state == StemMixer::soloedAndMuted;
    const bool muteLook = strip.state == StemMixer::muted || strip.state == StemMixer::soloedAndMuted;
    soloButton->setToggleState (soloLook, juce::dontSendNotification);
    muteButton->setToggleState (muteLook, juce::dontSendNotification);
    showMeter (strip.meter);
    repaint();
}

void TrackControlComp::showMeter (float value)
{
    for (auto& meter : meterButtons)
        meter.setMeterValue (value);
    const int lit = StemMixer::litDots (value);
    // The same count lights in both rows: a value of 0.5 gives litDots 5 (0.5 x 11 = 5.5), so dots
    // 0 .. 4 of each row show.
    for (int i = 0; i < dots.size(); ++i)
        dots[i]->setVisible (i % volumeDot::dotsPerRow < lit);
}

int TrackControlComp::getLitDots() const
{
    // Only the first row's leading visible dots are counted; showMeter keeps that count equal in
    // both rows.
    int lit = 0;
    while (lit < volumeDot::dotsPerRow && dots[lit]->isVisible())
        ++lit;
    return lit;
}

void TrackControlComp::stemVolumeButton::setMeterValue (float value)
{
    if (value != meterValue)
    {
        meterValue = value;
        repaint();
    }
}

void TrackControlComp::stemVolumeButton::paintButton (juce::Graphics& g, bool, bool)
{
    auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff1b252d));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colour (0xff40e060));
    // The green bar's width is in proportion to the meter value, so 0.25 fills a quarter of it.
    g.fillRoundedRectangle (area.withWidth (area.getWidth() * meterValue), 2.0f);
}

//==============================================================================
void TrackControlComp::paint (juce::Graphics& g)
{
    // A strip the mixer lacks paints as normal; only the two soloed states fill the background.
    const int state = mixer.hasStrip (stemNumber) ? mixer.getStrip (stemNumber).state : StemMixer::normal;
    if (state == StemMixer::soloed || state == StemMixer::soloedAndMuted)
        g.fillAll (soloedBackground);
}

void TrackControlComp::resized()
{
    auto area = getLocalBounds().reduced (2, 1);
    // Widths are percentages of the reduced width, 87% in all for the name, output button, buttons
    // and sliders; the remaining 13% or so holds the meters.
    const int w = area.getWidth();
    trackNameLabel.setBounds (area.removeFromLeft (w * 18 / 100));
    // Wide enough for the names of two pairs ("1/2+5/6"): the button is where a musician reads the routing.
    outputButton.setBounds (area.removeFromRight (w * 14 / 100).reduced (1, 5));
    muteButton->setBounds (area.removeFromLeft (w * 8 / 100).reduced (2));
    soloButton->setBounds (area.removeFromLeft (w * 8 / 100).reduced (2));
    volumeMinusButton->setBounds (area.removeFromLeft (w * 6 / 100).reduced (2));
    trackLeftVolSlider.setBounds (area.removeFromLeft (w * 14 / 100));
    trackRightVolSlider.setBounds (area.removeFromLeft (w * 13 / 100));
    volumePlusButton->setBounds (area.removeFromLeft (w * 6 / 100).reduced (2));

    auto meterArea = area.reduced (4, 2);
    auto rows = std::array<juce::Rectangle<int>, 2> { meterArea.removeFromTop (meterArea.getHeight() / 2), meterArea };
    for (int row = 0; row < 2; ++row)
    {
        auto r = rows[(size_t) row];
        // The bar takes each row's bottom quarter, at least 1 pixel, and the dots fill the rest.
        meterButtons[(size_t) row].setBounds (r.removeFromBottom (juce::jmax (1, r.getHeight() / 4)));
        // Integer division can leave up to dotsPerRow - 1 pixels unused at the right of each row.
        const int dotWidth = r.getWidth() / volumeDot::dotsPerRow;
        for (int k = 0; k < volumeDot::dotsPerRow; ++k)
            dots[row * volumeDot::dotsPerRow + k]->setBounds (r.getX() + k * dotWidth, r.getY(), dotWidth, r.getHeight());
    }
}
