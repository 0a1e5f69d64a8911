/*
 * Plays into JACK as a client of the server. The constructor opens the client, reads the rate and
 * block size, registers libjack callbacks that receive the shared Link rather than the device, and
 * starts a polling timer. open() registers one port per selected output and activates the client.
 * start() and stop() swap the JUCE callback under Link's spin lock, which the process callback
 * only tries. libjack's callbacks only write Link's fields; timerCallback reads them on the
 * message thread and either releases the client after the server is lost or restarts the callback
 * after a block-size change.
 */
#include "JackAudioDevice.h"
#include "JackPorts.h"

namespace
{
    // Often enough that the server's loss and a new block size are acted on within a few cycles.
    constexpr int pollIntervalMs = 20;
}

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
    link->bufferSize = (int) jack_get_buffer_size (client);
    // The count follows the target's input ports but stays between 2 and maxOutputs: a target with
    // 1 port gets 2, and one with 40 gets 32.
    numOutputs = juce::jlimit (2, maxOutputs, targetPorts().size());
    jack_set_process_callback (client, processCallback, link.get());
    jack_set_buffer_size_callback (client, bufferSizeCallback, link.get());
    jack_set_xrun_callback (client, xrunCallback, link.get());
    jack_on_info_shutdown (client, serverGoneCallback, link.get());
    startTimer (pollIntervalMs);
}

// close() deactivates and unregisters the ports while the client still exists, and only then is
// the client released.
JackAudioDevice::~JackAudioDevice()
{
    stopTimer();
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
    const int size = link->bufferSize.load();
    return size > 0 ? juce::Array<int> { size } : juce::Array<int>();
}

juce::String JackAudioDevice::open (const juce::BigInteger&, const juce::BigInteger& outputChannels, double, int)
{
    // The server sets the rate and the block size; what the caller asked for is not ours to change.
    close();
    if (client == nullptr || link->serverGone.load())
        return lastError = "The JACK server is not running";
    registerPorts (outputChannels);
    if (jack_activate (client) != 0)
    {
        // Ports are taken off again so that a later open starts without them.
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
    // After the server is lost the client is asked nothing, so deactivation and unregistering are
    // skipped.
    if (opened && ! link->serverGone.load())
    {
        jack_deactivate (client);
        unregisterPorts();
    }
    opened = false;
}

// startedBufferSize records the block size the timer compares against. The new callback is
// prepared before it is installed, and the old one is told it stopped outside the lock.
void JackAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    if (! isOpen() || newCallback == link->callback)
        return;
    startedBufferSize = link->bufferSize.load();
    if (newCallback != nullptr)
        newCallback->audioDeviceAboutToStart (this);
    juce::AudioIODeviceCallback* previous = nullptr;
    {
        const juce::SpinLock::ScopedLockType lock (link->callbackLock);
        previous = std::exchange (link->callback, newCallback);
    }
    if (previous != nullptr)
        previous->audioDeviceStopped();
}

void JackAudioDevice::stop()
{
    juce::AudioIODeviceCallback* previous = nullptr;
    {
        const juce::SpinLock::ScopedLockType lock (link->callbackLock);
        previous = std::exchange (link->callback, nullptr);
    }
    if (previous != nullptr)
        previous->audioDeviceStopped();
}

void JackAudioDevice::timerCallback()
{
    // Releasing the client takes priority. A block-size change matters only while a callback is
    // running.
    if (client != nullptr && link->serverGone.load())
        releaseClient();
    else if (isPlaying() && link->bufferSize.load() != startedBufferSize)
        restartCallback();
}

void JackAudioDevice::restartCallback()
{
    // The cycles in between are silent; the callback starts again with the new block size.
    auto* current = link->callback;
    // stop() must clear link->callback first; otherwise start() sees the same callback and returns
    // without restarting.
    stop();
    start (current);
}

void JackAudioDevice::setWiredToTarget (bool wired)
{
    if (! isOpen())
        return;
    const auto targets = targetPorts();
    for (int k = 0; k < link->numPorts; ++k)
    {
        auto* port = link->ports[(size_t) k];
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
    auto& l = *link;
    l.numPorts = 0;
    activeOutputs.clear();
    for (int output = 0; output < numOutputs; ++output)
    {
        // Only outputs whose bit is set get a port. A failed registration is skipped, so numPorts
        // and activeOutputs cover only ports that exist.
        if (! outputChannels[output])
            continue;
        const auto name = "out " + juce::String (output + 1);
        if (auto* port = jack_port_register (client, name.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0))
        {
            l.ports[(size_t) l.numPorts] = port;
            portOutput[(size_t) l.numPorts++] = output;
            activeOutputs.setBit (output);
        }
    }
}

void JackAudioDevice::unregisterPorts()
{
    for (int k = 0; k < link->numPorts; ++k)
        jack_port_unregister (client, link->ports[(size_t) k]);
    link->numPorts = 0;
    activeOutputs.clear();
}

void JackAudioDevice::releaseClient()
{
    if (client == nullptr)
        return;
    stop();
    // After the server's loss libjack wants the client closed; the link stays until it is.
    JackPorts::closeClient (std::exchange (client, nullptr), closeWaitMs, [keep = link] {});
    opened = false;
    activeOutputs.clear();
}

int JackAudioDevice::processCallback (jack_nframes_t frames, void* link)
{
    process (*static_cast<Link*> (link), (int) frames);
    // Returning 0 tells libjack the client keeps running.
    return 0;
}

void JackAudioDevice::process (Link& link, int frames) noexcept
{
    // Port buffers are fetched again each cycle because JACK hands out a buffer per process cycle.
    // The callback gets no inputs, only these outputs.
    for (int k = 0; k < link.numPorts; ++k)
        link.buffers[(size_t) k] = static_cast<float*> (jack_port_get_buffer (link.ports[(size_t) k], (jack_nframes_t) frames));
    // start() and stop() hold the lock for a moment: silence for that cycle rather than a wait.
    const juce::SpinLock::ScopedTryLockType lock (link.callbackLock);
    if (lock.isLocked() && link.callback != nullptr)
    {
        link.callback->audioDeviceIOCallbackWithContext (nullptr, 0, link.buffers.data(), link.numPorts, frames, {});
        return;
    }
    for (int k = 0; k < link.numPorts; ++k)
        juce::FloatVectorOperations::clear (link.buffers[(size_t) k], frames);
}

int JackAudioDevice::bufferSizeCallback (jack_nframes_t frames, void* link)
{
    // Only this store happens here; timerCallback notices the new size and restarts the callback.
    static_cast<Link*> (link)->bufferSize = (int) frames;
    return 0;
}

int JackAudioDevice::xrunCallback (void* link)
{
    ++static_cast<Link*> (link)->xruns;
    return 0;
}

void JackAudioDevice::serverGoneCallback (jack_status_t, const char*, void* link)
{
    // Nothing but a flag: libjack may cancel this thread at any instruction.
    static_cast<Link*> (link)->serverGone = true;
}
