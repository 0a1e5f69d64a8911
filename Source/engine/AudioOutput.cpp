#include "AudioOutput.h"
#include "JackAudioDevice.h"
#include "MoviePlayer.h"
#include <chrono>
#include <thread>

/** Calls the render path at the pace of real time, a block at a time. */
class AudioOutput::Clock : public juce::Thread
{
public:
    Clock (AudioOutput& o, double rate) : juce::Thread ("audio clock"), owner (o), sampleRate (rate),
                                          buffer (maxOutputs, blockSize) {}
    ~Clock() override { stopThread (2000); }

    void run() override
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        juce::int64 rendered = 0;
        while (! threadShouldExit())
        {
            const double due = start + 1000.0 * (double) rendered / sampleRate;
            const double wait = due - juce::Time::getMillisecondCounterHiRes();
            if (wait > 1.0)
            {
                juce::Thread::sleep ((int) wait);
                continue;
            }
            // Every pair, as the largest device would take them, so the cost is the same.
            owner.renderDeviceBlock (buffer.getArrayOfWritePointers(), maxOutputs, blockSize);
            rendered += blockSize;
        }
    }

private:
    static constexpr int blockSize = 512;
    AudioOutput& owner;
    const double sampleRate;
    juce::AudioBuffer<float> buffer;
};

AudioOutput::AudioOutput() : scratch (maxOutputs, 8192) {}

AudioOutput::~AudioOutput()
{
    close();
}

void AudioOutput::open (double rate, int waitMs, const juce::XmlElement* choice)
{
    close();
    preferredRate = rate;
    if (openDevice (choice).isEmpty() && deviceStarted (waitMs))
        return;
    deviceManager.removeAudioCallback (this);
    deviceManager.closeAudioDevice();
    openWithClock (rate);
}

juce::String AudioOutput::openDevice (const juce::XmlElement* choice)
{
    // The framework scans once; a JACK server started since then would not be found.
    if (auto* jack = deviceManager.getJackType())
        jack->scanForDevices();
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = preferredRate;
    setup.bufferSize = 512;
    return deviceManager.initialise (0, maxOutputs, choice, true, {}, choice == nullptr ? &setup : nullptr);
}

bool AudioOutput::deviceStarted (int waitMs)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return false;
    callbacks = 0;
    deviceManager.addAudioCallback (this);
    // A client is running once the server has taken it; its first cycle may be a while off.
    if (isOnJack())
        return device->isOpen();
    // Success can be reported while no device actually runs: wait for a real callback.
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;
    while (callbacks.load() == 0 && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep (10);
    return callbacks.load() > 0;
}

bool AudioOutput::isOnJack()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->getTypeName() == "JACK";
}

void AudioOutput::setConnectToSystemOutputs (bool connect)
{
    if (auto* jack = deviceManager.getJackType())
        jack->setWireOutputsWhenOpened (connect);
    if (auto* device = dynamic_cast<JackAudioDevice*> (deviceManager.getCurrentAudioDevice()))
        device->setWiredToTarget (connect);
}

void AudioOutput::openWithClock (double clockRate)
{
    close();
    releaseDeviceThatEnded();
    prepareForDevice (clockRate);
    clock = std::make_unique<Clock> (*this, clockRate);
    juce::Thread::RealtimeOptions options;
    options.priority = 8;
    if (! clock->startRealtimeThread (options))   // needs privileges that a user may not have
        clock->startThread (juce::Thread::Priority::highest);
}

void AudioOutput::releaseDeviceThatEnded()
{
    // A JACK device whose server went away stays closed for good: a new one is opened when the
    // server is back.
    auto* device = dynamic_cast<JackAudioDevice*> (deviceManager.getCurrentAudioDevice());
    if (device != nullptr && device->hasLostServer())
        deviceManager.closeAudioDevice();
}

void AudioOutput::close()
{
    deviceManager.removeAudioCallback (this);
    clock.reset();
}

void AudioOutput::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    ahead.stop();
    prepareForDevice (device->getCurrentSampleRate());
    mapOutputs (*device);
    startCountingXruns (*device);
    if (device->getCurrentBufferSizeSamples() < shortBlock)
        ahead.start (deviceOutputs, renderAheadLead);
}

void AudioOutput::mapOutputs (juce::AudioIODevice& device)
{
    const auto active = device.getActiveOutputChannels();
    mappedOutputs = 0;
    for (int ch = 0; ch < maxOutputs; ++ch)
        if (active[ch])
            outputMap[(size_t) mappedOutputs++] = ch;
    deviceOutputs = mappedOutputs > 0 ? outputMap[(size_t) mappedOutputs - 1] + 1 : 0;
}

void AudioOutput::startCountingXruns (juce::AudioIODevice& device)
{
    // A device may restart after a stop that kept its count so far.
    retireXruns();
    xrunBaseline = device.getXRunCount();
    xrunDevice = &device;
}

void AudioOutput::audioDeviceStopped()
{
    ahead.stop();
    retireXruns();
}

void AudioOutput::retireXruns()
{
    if (auto* device = xrunDevice.exchange (nullptr))
        retiredXruns += device->getXRunCount() - xrunBaseline.load();
}

int AudioOutput::getDeviceXruns() const noexcept
{
    auto* device = xrunDevice.load();
    return retiredXruns.load() + (device != nullptr ? device->getXRunCount() - xrunBaseline.load() : 0);
}

void AudioOutput::prepareForDevice (double deviceRate)
{
    converter.reset (deviceRate > 0 ? deviceRate : preferredRate);
}

void AudioOutput::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                    int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    ++callbacks;
    const auto started = std::chrono::steady_clock::now();
    renderMapped (outputs, numOutputs, numSamples);
    // A block that took longer to fill than it lasts missed the device's deadline, whatever else
    // the device (a JACK server) was waiting for.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (took.count() * converter.getDeviceRate() > numSamples)
        ++lateBlocks;
}

void AudioOutput::renderMapped (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    float* atOutput[maxOutputs] = {};
    const int mapped = juce::jmin (numOutputs, mappedOutputs);
    for (int k = 0; k < mapped; ++k)
        atOutput[outputMap[(size_t) k]] = outputs[k];
    for (int k = mapped; k < numOutputs; ++k)   // beyond the outputs we serve
        juce::FloatVectorOperations::clear (outputs[k], numSamples);
    if (ahead.isRunning())
        ahead.read (atOutput, deviceOutputs, numSamples);
    else
        renderDeviceBlock (atOutput, deviceOutputs, numSamples);
}

void AudioOutput::renderDeviceBlock (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    const int buses = busChannelsFor (numOutputs);
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (numSamples - done, scratch.getNumSamples());
        converter.process (scratch.getArrayOfWritePointers(), buses, n, *this);
        copyToOutputs (scratch, buses, outputs, numOutputs, done, n);
        done += n;
    }
}

void AudioOutput::copyToOutputs (const juce::AudioBuffer<float>& source, int busChannels, float* const* outputs,
                                 int numOutputs, int outputStart, int numSamples) noexcept
{
    for (int ch = 0; ch < numOutputs; ++ch)
    {
        if (outputs[ch] == nullptr)
            continue;
        if (ch < busChannels)
            juce::FloatVectorOperations::copy (outputs[ch] + outputStart, source.getReadPointer (ch), numSamples);
        else
            juce::FloatVectorOperations::clear (outputs[ch] + outputStart, numSamples);
    }
}

void AudioOutput::waitUntilNotRendering() const noexcept
{
    while (rendering.load())
        std::this_thread::yield();
}

void AudioOutput::setPlayer (MoviePlayer* player) noexcept
{
    auto* previous = currentPlayer.exchange (player);
    waitUntilNotRendering();
    // The previous player may be deleted on return: keep its count now.
    if (previous != nullptr && previous != player)
        retiredUnderruns += previous->getUnderruns();
}

MoviePlayer* AudioOutput::setNextPlayer (MoviePlayer* next, juce::int64 atDuration) noexcept
{
    nextAtDuration = atDuration;
    auto* previous = nextPlayer.exchange (next);
    waitUntilNotRendering();
    return previous;
}

bool AudioOutput::takeSegueDone() noexcept
{
    auto* replaced = replacedBySegue.exchange (nullptr);
    if (replaced == nullptr)
        return false;
    retiredUnderruns += replaced->getUnderruns();
    return true;
}

void AudioOutput::releasePlayer (MoviePlayer* player) noexcept
{
    if (player == nullptr)
        return;
    auto* expected = player;
    nextPlayer.compare_exchange_strong (expected, nullptr);
    expected = player;
    replacedBySegue.compare_exchange_strong (expected, nullptr);
    expected = player;
    if (currentPlayer.compare_exchange_strong (expected, nullptr))
        retiredUnderruns += player->getUnderruns();
    waitUntilNotRendering();
}

int AudioOutput::getUnderruns() const noexcept
{
    auto* player = currentPlayer.load();
    return retiredUnderruns + (player != nullptr ? player->getUnderruns() : 0) + ahead.getUnderruns();
}

int AudioOutput::getDropouts() const noexcept
{
    const int late = lateBlocks.load();
    return getUnderruns() + late + juce::jmax (0, getDeviceXruns() - late);
}

int AudioOutput::pull (float* const* channels, int numChannels, int numSamples) noexcept
{
    numSamples = juce::jmin (numSamples, MoviePlayer::maxBlockSize);
    rendering = true;
    int rendered = numSamples;
    if (auto* player = currentPlayer.load())
    {
        if (player->getSampleRate() != sourceRate)
        {
            // Another song at another rate (set by the message thread): it starts with the next pull.
            sourceRate = player->getSampleRate();
            rendered = 0;
        }
        else
        {
            player->render (channels, numChannels, numSamples);
            rendered = switchAtEndOfMaterial (player, channels, numChannels, numSamples);
        }
    }
    else
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear (channels[ch], numSamples);
    rendering = false;
    if (onBlockRendered && rendered > 0)
        onBlockRendered (channels[0], channels[1], rendered);
    return rendered;
}

int AudioOutput::switchAtEndOfMaterial (MoviePlayer* player, float* const* channels, int numChannels,
                                        int numSamples) noexcept
{
    auto* next = nextPlayer.load();
    const int end = player->getMaterialEndInLastBlock();
    if (next == nullptr || end < 0 || player->getDuration() != nextAtDuration.load())
        return numSamples;
    // The message thread may have replaced or disarmed the players meanwhile: then no segue.
    auto* expectedNext = next;
    if (! nextPlayer.compare_exchange_strong (expectedNext, nullptr))
        return numSamples;
    auto* expectedCurrent = player;
    if (! currentPlayer.compare_exchange_strong (expectedCurrent, next))
    {
        nextPlayer = next;
        return numSamples;
    }
    replacedBySegue = player;

    // A song at another rate starts with the next pull, which converts it at its own rate.
    if (next->getSampleRate() != sourceRate)
    {
        sourceRate = next->getSampleRate();
        return end;
    }

    // The rest of the block is the next song's first samples.
    if (end < numSamples)
    {
        float* rest[maxOutputs] = {};
        for (int ch = 0; ch < juce::jmin (numChannels, maxOutputs); ++ch)
            rest[ch] = channels[ch] + end;
        next->render (rest, juce::jmin (numChannels, maxOutputs), numSamples - end);
    }
    return numSamples;
}
