/*
 * Lists the JACK clients that take audio as device names. For a listed name it makes a
 * JackAudioDevice with the current wiring setting; names not in the list give nullptr.
 */
#include "JackDeviceType.h"
#include "JackAudioDevice.h"
#include "JackPorts.h"

void JackDeviceType::scanForDevices()
{
    targets = JackPorts::clientsTakingAudio();
}

juce::StringArray JackDeviceType::getDeviceNames (bool) const
{
    if (targets.isEmpty())
        targets = JackPorts::clientsTakingAudio();
    return targets;
}

int JackDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    return device != nullptr ? targets.indexOf (device->getName()) : -1;
}

juce::AudioIODevice* JackDeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    const auto name = outputName.isNotEmpty() ? outputName : inputName;
    return targets.contains (name) ? new JackAudioDevice (name, wireOutputs) : nullptr;
}
