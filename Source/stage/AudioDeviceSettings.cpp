/*
 * Watches and restores the audio device choice kept in the properties file. The constructor
 * records whether a device runs, then listens to the device manager's change notices and starts a
 * 250 ms timer. Both run checkDevice, which turns the withoutDevice flag into one onNoDevice or
 * onDeviceBack call per transition. The timer also polls, at most once a second, for a JACK server
 * while no device runs. restore and restoreAtStart reopen the stored state and store writes it
 * back, while the pair levels and the connect flag live under their own keys.
 */
#include "AudioDeviceSettings.h"
#include "base/PlayerLog.h"
#include "engine/JackPorts.h"

namespace
{
    bool isJackChoice (const juce::XmlElement& choice)
    {
        return choice.getStringAttribute ("deviceType") == "JACK";
    }
}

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
    const auto stored = storedChoice();
    if (stored == nullptr)
        return Outcome::nothingStored;

    // The output device name, or audioDeviceName when the output attribute is absent.
    const auto wanted = stored->getStringAttribute ("audioOutputDeviceName", stored->getStringAttribute ("audioDeviceName"));
    // No inputs; the final true lets the manager open the default device when the stored one
    // fails, which the name comparison below detects.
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

void AudioDeviceSettings::restoreAtStart (bool outputOnClock, const std::function<void (const juce::XmlElement&)>& openOutput,
                                          int numOutputChannels)
{
    // When the output runs on its clock with no device, the caller's openOutput opens the stored
    // choice instead of restore.
    if (! outputOnClock)
        restore (numOutputChannels);
    else if (const auto choice = storedChoice())
    {
        openOutput (*choice);
        if (! deviceRuns())
            plog ("audio device \"" + choice->getStringAttribute ("audioOutputDeviceName", choice->getStringAttribute ("audioDeviceName"))
                  + "\" not opened: " + (isJackChoice (*choice) ? "the JACK server is not running; playing on the clock until it answers"
                                                                : "playing on the clock"));
    }
    // Resyncs withoutDevice with whatever opened, so the next check reports no transition.
    takeCurrentState();
}

std::unique_ptr<juce::XmlElement> AudioDeviceSettings::storedChoice() const
{
    if (settings == nullptr)
        return nullptr;
    auto stored = settings->getXmlValue (deviceStateKey);
    if (stored == nullptr)
        return nullptr;
    const auto wanted = stored->getStringAttribute ("audioOutputDeviceName", stored->getStringAttribute ("audioDeviceName"));
    if (wanted.isEmpty())   // "none" chosen once must not leave a stage silent after a restart
        return nullptr;
    return stored;
}

bool AudioDeviceSettings::storedChoiceIsJack() const
{
    const auto choice = storedChoice();
    return choice != nullptr && isJackChoice (*choice);
}

bool AudioDeviceSettings::wantsJack() const
{
    // JACK can be the default as well as the choice (a machine whose only device is the server),
    // but "none" picked in the window is meant.
    const auto state = manager.createStateXml();
    // An empty output device name in the manager's own state means "none" was picked in the
    // window.
    const bool noneChosen = state != nullptr && state->getStringAttribute ("audioOutputDeviceName").isEmpty();
    return storedChoiceIsJack() || (manager.getCurrentAudioDeviceType() == "JACK" && ! noneChosen);
}

bool AudioDeviceSettings::getConnectToSystemOutputs() const
{
    return settings == nullptr || settings->getBoolValue (connectOutputsKey, true);
}

void AudioDeviceSettings::setConnectToSystemOutputs (bool connect)
{
    if (settings != nullptr)
    {
        settings->setValue (connectOutputsKey, connect);
        settings->saveIfNeeded();
    }
    if (onConnectToSystemOutputsChanged != nullptr)
        onConnectToSystemOutputsChanged (connect);
}

void AudioDeviceSettings::reopenChoice (const std::function<void (const juce::XmlElement*)>& openOutput)
{
    const auto choice = manager.createStateXml();
    openOutput (choice.get());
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
    // Pair 2 uses the Monitor key; pair 3, for example, uses outputLevel_3.
    return pair == 2 ? juce::String (monitorLevelKey) : "outputLevel_" + juce::String (pair);
}

double AudioDeviceSettings::getPairLevel (int pair) const
{
    // Missing values read as 1.0 and stored values outside 0..1 are clamped.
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

void AudioDeviceSettings::timerCallback()
{
    checkDevice();
    pollForStoredDevice();
}

void AudioDeviceSettings::pollForStoredDevice()
{
    const auto now = juce::Time::getMillisecondCounter();
    // Acts only while no device runs and a handler is set; the unsigned subtraction keeps the
    // one-second test right across a wrap of the millisecond counter.
    if (! withoutDevice || onStoredDeviceAvailable == nullptr || now - lastServerPoll < (juce::uint32) serverPollIntervalMs)
        return;
    lastServerPoll = now;
    // Nothing happens unless JACK is wanted and its server answers.
    if (! wantsJack() || ! JackPorts::serverRuns())
        return;
    plog ("JACK server answers again: reopening the audio device");
    onStoredDeviceAvailable();
    // Announced here, once: the change notices of the reopening find the device already back.
    if (deviceRuns())
    {
        withoutDevice = false;
        plog ("audio device \"" + currentDeviceName() + "\" opened");
    }
}

void AudioDeviceSettings::checkDevice()
{
    const bool hasDevice = deviceRuns();
    // Only transitions act: withoutDevice flips before the callback, so each loss and each return
    // gives one log line and one callback.
    if (! hasDevice && ! withoutDevice)
    {
        withoutDevice = true;
        plog (wantsJack() ? "JACK server gone: playing on the clock from the same position until it is back"
                                   : "audio device closed: playing on the clock");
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
