#include "AudioDeviceSettings.h"
#include "base/PlayerLog.h"

AudioDeviceSettings::AudioDeviceSettings (juce::AudioDeviceManager& m, juce::PropertiesFile* props)
    : manager (m), settings (props), withoutDevice (! deviceRuns())
{
    manager.addChangeListener (this);
    // Choosing no device sends no change notice, and a device that fails just stops: look as well.
    startTimer (checkIntervalMs);
}

AudioDeviceSettings::~AudioDeviceSettings()
{
    stopTimer();
    manager.removeChangeListener (this);
}

bool AudioDeviceSettings::deviceRuns() const
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isPlaying();
}

juce::String AudioDeviceSettings::currentDeviceName() const
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr ? device->getName() : juce::String();
}

AudioDeviceSettings::Outcome AudioDeviceSettings::restore (int numOutputChannels)
{
    if (settings == nullptr)
        return Outcome::nothingStored;
    const auto stored = settings->getXmlValue (deviceStateKey);
    if (stored == nullptr)
        return Outcome::nothingStored;

    const auto wanted = stored->getStringAttribute ("audioOutputDeviceName", stored->getStringAttribute ("audioDeviceName"));
    if (wanted.isEmpty())   // "none" chosen once must not leave a stage silent after a restart
        return Outcome::nothingStored;
    const auto error = manager.initialise (0, numOutputChannels, stored.get(), true);
    const auto running = currentDeviceName();
    if (running.isEmpty())
    {
        plog ("audio device \"" + wanted + "\" not opened (" + error + "): no audio device, playing on the clock");
        return Outcome::noDevice;
    }
    if (running != wanted)
    {
        plog ("audio device \"" + wanted + "\" not found: using the default device \"" + running + "\"");
        return Outcome::defaultDevice;
    }
    plog ("audio device \"" + running + "\" restored");
    return Outcome::restored;
}

void AudioDeviceSettings::reopenChoice (const std::function<void()>& openOutput, int numOutputChannels)
{
    // The output opens the default device; the choice made meanwhile is put back over it.
    const auto choice = manager.createStateXml();
    openOutput();
    if (choice != nullptr)
        manager.initialise (0, numOutputChannels, choice.get(), true);
}

void AudioDeviceSettings::store()
{
    if (settings == nullptr)
        return;
    if (auto state = manager.createStateXml())
    {
        settings->setValue (deviceStateKey, state.get());
        settings->saveIfNeeded();
    }
}

juce::String AudioDeviceSettings::pairLevelKey (int pair)
{
    return pair == 2 ? juce::String (monitorLevelKey) : "outputLevel_" + juce::String (pair);
}

double AudioDeviceSettings::getPairLevel (int pair) const
{
    return settings != nullptr ? juce::jlimit (0.0, 1.0, settings->getDoubleValue (pairLevelKey (pair), 1.0)) : 1.0;
}

void AudioDeviceSettings::setPairLevel (int pair, double level)
{
    level = juce::jlimit (0.0, 1.0, level);
    if (settings != nullptr)
    {
        settings->setValue (pairLevelKey (pair), level);
        settings->saveIfNeeded();
    }
    if (onPairLevelChanged != nullptr)
        onPairLevelChanged (pair, level);
}

void AudioDeviceSettings::checkDevice()
{
    const bool hasDevice = deviceRuns();
    if (! hasDevice && ! withoutDevice)
    {
        withoutDevice = true;
        plog ("audio device closed: playing on the clock");
        if (onNoDevice != nullptr)
            onNoDevice();
    }
    else if (hasDevice && withoutDevice)
    {
        withoutDevice = false;
        plog ("audio device \"" + currentDeviceName() + "\" opened");
        if (onDeviceBack != nullptr)
            onDeviceBack();
    }
}
