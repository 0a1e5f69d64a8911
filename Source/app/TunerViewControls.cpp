/*
 * Creates the tuner on the audio device manager and puts it on the canvas in the tuner view.
 */
#include "TunerViewControls.h"

TunerViewControls::TunerViewControls (ControlCanvas& canvasToUse, juce::AudioDeviceManager& devices)
    : canvas (canvasToUse), tuner (devices)
{
    tuner.setName ("tuner display");
    canvas.addChild (tuner);
}

void TunerViewControls::registerAndPlace()
{
    canvas.views.add (tuner, ViewSwitcher::Group::tuner);
    // The content area 130, 180, 1020, 580 shrunk by 10 and 40 and moved down 30 gives 140, 250,
    // 1000, 500.
    canvas.layout.place (tuner, juce::Rectangle<int> { 130, 180, 1020, 580 }.reduced (10, 40).translated (0, 30));
}
