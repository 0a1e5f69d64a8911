#include "JackAudioDevice.h"
#include "JackPorts.h"

JackAudioDevice::JackAudioDevice (const juce::String& targetClient, bool wireOutputsWhenOpened)
    : juce::AudioIODevice (targetClient, "JACK"), target (targetClient), wireWhenOpened (wireOutputsWhenOpened)
{
    client = JackPorts::openClient (JackPorts::clientName);
    if (client == nullptr)
    {
        lastError = "The JACK server is not running";
        return;
    }
    sampleRate = jack_get_sample_rate (client);
    bufferSize = (int) jack_get_buffer_size (client);
    numOutputs = juce::jlimit (2, maxOutputs, targetPorts().size());
    jack_set_process_callback (client, processCallback, this);
    jack_set_buffer_size_callback (client, bufferSizeCallback, this);
    jack_set_xrun_callback (client, xrunCallback, this);
    jack_on_info_shutdown (client, serverGoneCallback, this);
}

JackAudioDevice::~JackAudioDevice()
{
    cancelPendingUpdate();
    close();
    releaseClient();
}

juce::StringArray JackAudioDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 1; i <= numOutputs; ++i)
        names.add ("out " + juce::String (i));
    return names;
}

juce::Array<double> JackAudioDevice::getAvailableSampleRates()
{
    return sampleRate > 0 ? juce::Array<double> { sampleRate } : juce::Array<double>();
}

juce::Array<int> JackAudioDevice::getAvailableBufferSizes()
{
    return bufferSize.load() > 0 ? juce::Array<int> { bufferSize.load() } : juce::Array<int>();
}

juce::String JackAudioDevice::open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int)
{
    // The server sets the rate and the block size; what the caller asked for is not ours to change.
    close();
    if (client == nullptr || serverGone.load())
        return lastError = "The JACK server is not running";
    registerPorts (outputChannels);
    if (jack_activate (client) != 0)
    {
        unregisterPorts();
        return lastError = "The JACK server did not take the player as a client";
    }
    opened = true;
    lastError = {};
    if (wireWhenOpened)
        setWiredToTarget (true);
    return {};
}

void JackAudioDevice::close()
{
    stop();
    if (opened && ! serverGone.load())
    {
        jack_deactivate (client);
        unregisterPorts();
    }
    opened = false;
}

void JackAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! isOpen() || newCallback == callback)
        return;
    if (newCallback != nullptr)
        newCallback->audioDeviceAboutToStart (this);
    juce::AudioIODeviceCallback* previous = nullptr;
    {
        const juce::SpinLock::ScopedLockType lock (callbackLock);
        previous = std::exchange (callback, newCallback);
    }
    if (previous != nullptr)
        previous->audioDeviceStopped();
}

void JackAudioDevice::stop()
{
    juce::AudioIODeviceCallback* previous = nullptr;
    {
        const juce::SpinLock::ScopedLockType lock (callbackLock);
        previous = std::exchange (callback, nullptr);
    }
    if (previous != nullptr)
        previous->audioDeviceStopped();
}

void JackAudioDevice::setWiredToTarget (bool wired)
{
    if (! isOpen())
        return;
    const auto targets = targetPorts();
    for (int k = 0; k < numPorts; ++k)
    {
        auto* port = ports[(size_t) k];
        if (! wired)
            jack_port_disconnect (client, port);
        else if (portOutput[(size_t) k] < targets.size())
            jack_connect (client, jack_port_name (port), targets[portOutput[(size_t) k]].toRawUTF8());   // EEXIST when already wired
    }
}

juce::StringArray JackAudioDevice::targetPorts() const
{
    return JackPorts::inputPortsOf (client, target);
}

void JackAudioDevice::registerPorts (const juce::BigInteger& outputChannels)
{
    numPorts = 0;
    activeOutputs.clear();
    for (int output = 0; output < numOutputs; ++output)
    {
        if (! outputChannels[output])
            continue;
        const auto name = "out " + juce::String (output + 1);
        if (auto* port = jack_port_register (client, name.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0))
        {
            ports[(size_t) numPorts] = port;
            portOutput[(size_t) numPorts++] = output;
            activeOutputs.setBit (output);
        }
    }
}

void JackAudioDevice::unregisterPorts()
{
    for (int k = 0; k < numPorts; ++k)
        jack_port_unregister (client, ports[(size_t) k]);
    numPorts = 0;
    activeOutputs.clear();
}

void JackAudioDevice::releaseClient()
{
    if (client == nullptr)
        return;
    stop();
    // After the server's loss libjack wants the client closed; until then it is only a husk.
    jack_client_close (client);
    client = nullptr;
    opened = false;
    numPorts = 0;
    activeOutputs.clear();
}

int JackAudioDevice::processCallback (jack_nframes_t frames, void* device)
{
    static_cast<JackAudioDevice*> (device)->process ((int) frames);
    return 0;
}

void JackAudioDevice::process (int frames) noexcept
{
    for (int k = 0; k < numPorts; ++k)
        buffers[(size_t) k] = static_cast<float*> (jack_port_get_buffer (ports[(size_t) k], (jack_nframes_t) frames));
    // start() and stop() hold the lock for a moment: silence for that cycle rather than a wait.
    const juce::SpinLock::ScopedTryLockType lock (callbackLock);
    if (lock.isLocked() && callback != nullptr)
    {
        callback->audioDeviceIOCallbackWithContext (nullptr, 0, buffers.data(), numPorts, frames, {});
        return;
    }
    for (int k = 0; k < numPorts; ++k)
        juce::FloatVectorOperations::clear (buffers[(size_t) k], frames);
}

int JackAudioDevice::bufferSizeCallback (jack_nframes_t frames, void* device)
{
    static_cast<JackAudioDevice*> (device)->bufferSize = (int) frames;
    return 0;
}

int JackAudioDevice::xrunCallback (void* device)
{
    ++static_cast<JackAudioDevice*> (device)->xruns;
    return 0;
}

void JackAudioDevice::serverGoneCallback (jack_status_t, const char*, void* device)
{
    auto* self = static_cast<JackAudioDevice*> (device);
    self->serverGone = true;
    self->triggerAsyncUpdate();
}
