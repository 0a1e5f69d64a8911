#pragma once
#include "JackDeviceType.h"

/** The audio devices the player offers: ALSA's, and JACK through a device of our own that
    outlives its server going away (the framework's takes the process down with it). */
class StageDeviceManager : public juce::AudioDeviceManager
{
public:
    JackDeviceType* getJackType()
    {
        for (auto* type : getAvailableDeviceTypes())
            if (auto* jack = dynamic_cast<JackDeviceType*> (type))
                return jack;
        return nullptr;
    }

protected:
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        types.add (juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
        types.add (new JackDeviceType());
    }
};
