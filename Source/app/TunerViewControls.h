#pragma once
#include "ControlCanvas.h"
#include "ui/TunerComponent.h"

/** The Tuner view: the tuner with its reference tones. */
class TunerViewControls
{
public:
    TunerViewControls (ControlCanvas& canvas, juce::AudioDeviceManager& devices);

    void registerAndPlace();

private:
    ControlCanvas& canvas;
    TunerComponent tuner;
};
