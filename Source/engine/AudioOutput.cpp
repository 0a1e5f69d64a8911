#include "AudioOutput.h"
#include "JackAudioDevice.h"
#include "MoviePlayer.h"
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
            owner.renderInto (buffer.getArrayOfWritePointers(), maxOutputs, blockSize);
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

void AudioOutput::open (double sampleRate, int waitMs, const juce::XmlElement* choice)
{
    close();
    playerRate = sampleRate;
    if (openDevice (choice).isEmpty() && deviceStarted (waitMs))
        return;
    deviceManager.removeAudioCallback (this);
    deviceManager.closeAudioDevice();
    openWithClock (sampleRate);
}

juce::String AudioOutput::openDevice (const juce::XmlElement* choice)
{
    // The framework scans once; a JACK server started since then would not be found.
    if (auto* jack = deviceManager.getJackType())
        jack->scanForDevices();
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = playerRate;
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

void AudioOutput::openWithClock (double sampleRate)
{
    close();
    releaseDeviceThatEnded();
    prepareForDevice (sampleRate, sampleRate);
    clock = std::make_unique<Clock> (*this, sampleRate);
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
    prepareForDevice (playerRate, device->getCurrentSampleRate());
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

void AudioOutput::prepareForDevice (double sourceRate, double deviceRate)
{
    playerRate = sourceRate;
    speedRatio = deviceRate > 0 ? sourceRate / deviceRate : 1.0;
    pendingCount = 0;
    for (auto& interpolator : interpolators)
        interpolator.reset();
}

void AudioOutput::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                    int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    ++callbacks;
    renderMapped (outputs, numOutputs, numSamples);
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
    if (speedRatio != 1.0)
    {
        renderResampled (outputs, numOutputs, numSamples);
        return;
    }
    const int buses = busChannelsFor (numOutputs);
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (numSamples - done, MoviePlayer::maxBlockSize, scratch.getNumSamples());
        renderInto (scratch.getArrayOfWritePointers(), buses, n);
        copyToOutputs (scratch, buses, outputs, numOutputs, done, n);
        done += n;
    }
}

void AudioOutput::renderResampled (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    const int buses = busChannelsFor (numOutputs);
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (numSamples - done, 4096);

        // Enough input at the player's rate for n output samples, plus the interpolator's reach.
        const int needed = juce::jmin (pending.getNumSamples(), (int) std::ceil (n * speedRatio) + 8);
        while (pendingCount < needed)
        {
            const int m = juce::jmin (needed - pendingCount, MoviePlayer::maxBlockSize);
            float* at[maxOutputs] = {};
            for (int ch = 0; ch < buses; ++ch)
                at[ch] = pending.getWritePointer (ch, pendingCount);
            renderInto (at, buses, m);
            pendingCount += m;
        }

        int used = 0;
        for (int ch = 0; ch < buses; ++ch)
            used = interpolators[ch].process (speedRatio, pending.getReadPointer (ch), scratch.getWritePointer (ch), n);
        for (int ch = 0; ch < buses; ++ch)
            std::memmove (pending.getWritePointer (ch), pending.getReadPointer (ch, used), sizeof (float) * (size_t) (pendingCount - used));
        pendingCount -= used;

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

void AudioOutput::renderInto (float* const* channels, int numChannels, int numSamples) noexcept
{
    rendering = true;
    if (auto* player = currentPlayer.load())
    {
        player->render (channels, numChannels, numSamples);
        switchAtEndOfMaterial (player, channels, numChannels, numSamples);
    }
    else
        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::clear (channels[ch], numSamples);
    rendering = false;
    if (onBlockRendered)
        onBlockRendered (channels[0], channels[1], numSamples);
}

void AudioOutput::switchAtEndOfMaterial (MoviePlayer* player, float* const* channels, int numChannels,
                                         int numSamples) noexcept
{
    auto* next = nextPlayer.load();
    const int end = player->getMaterialEndInLastBlock();
    if (next == nullptr || end < 0 || player->getDuration() != nextAtDuration.load())
        return;
    // The message thread may have replaced or disarmed the players meanwhile: then no segue.
    auto* expectedNext = next;
    if (! nextPlayer.compare_exchange_strong (expectedNext, nullptr))
        return;
    auto* expectedCurrent = player;
    if (! currentPlayer.compare_exchange_strong (expectedCurrent, next))
    {
        nextPlayer = next;
        return;
    }

    // The rest of the block is the next song's first samples.
    if (end < numSamples)
    {
        float* rest[maxOutputs] = {};
        for (int ch = 0; ch < juce::jmin (numChannels, maxOutputs); ++ch)
            rest[ch] = channels[ch] + end;
        next->render (rest, juce::jmin (numChannels, maxOutputs), numSamples - end);
    }
    replacedBySegue = player;
}
