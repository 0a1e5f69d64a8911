#include "AudioOutput.h"
#include "MoviePlayer.h"
#include <thread>

/** Calls the render path at the pace of real time, a block at a time. */
class AudioOutput::Clock : public juce::Thread
{
public:
    Clock (AudioOutput& o, double rate) : juce::Thread ("audio clock"), owner (o), sampleRate (rate),
                                          buffer (2, blockSize) {}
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
            owner.renderInto (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
            rendered += blockSize;
        }
    }

private:
    static constexpr int blockSize = 512;
    AudioOutput& owner;
    const double sampleRate;
    juce::AudioBuffer<float> buffer;
};

AudioOutput::AudioOutput() : scratch (2, 8192) {}

AudioOutput::~AudioOutput()
{
    close();
}

void AudioOutput::open (double sampleRate, int waitMs)
{
    close();
    playerRate = sampleRate;
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.sampleRate = sampleRate;
    setup.bufferSize = 512;
    const auto error = deviceManager.initialise (0, 2, nullptr, true, {}, &setup);
    if (error.isEmpty() && deviceManager.getCurrentAudioDevice() != nullptr)
    {
        deviceManager.addAudioCallback (this);
        // Success can be reported while no device actually runs: wait for a real callback.
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;
        while (callbacks.load() == 0 && juce::Time::getMillisecondCounter() < until)
            juce::Thread::sleep (10);
        if (callbacks.load() > 0)
            return;
        deviceManager.removeAudioCallback (this);
        deviceManager.closeAudioDevice();
    }
    openWithClock (sampleRate);
}

void AudioOutput::openWithClock (double sampleRate)
{
    close();
    prepareForDevice (sampleRate, sampleRate);
    clock = std::make_unique<Clock> (*this, sampleRate);
    juce::Thread::RealtimeOptions options;
    options.priority = 8;
    if (! clock->startRealtimeThread (options))   // needs privileges that a user may not have
        clock->startThread (juce::Thread::Priority::highest);
}

void AudioOutput::close()
{
    deviceManager.removeAudioCallback (this);
    clock.reset();
}

void AudioOutput::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    prepareForDevice (playerRate, device->getCurrentSampleRate());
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
    renderDeviceBlock (outputs, numOutputs, numSamples);
}

void AudioOutput::renderDeviceBlock (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    if (speedRatio != 1.0)
    {
        renderResampled (outputs, numOutputs, numSamples);
        return;
    }
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (numSamples - done, scratch.getNumSamples());
        renderInto (scratch.getWritePointer (0), scratch.getWritePointer (1), n);
        copyToOutputs (scratch, 0, outputs, numOutputs, done, n);
        done += n;
    }
}

void AudioOutput::renderResampled (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int n = juce::jmin (numSamples - done, 4096);

        // Enough input at the player's rate for n output samples, plus the interpolator's reach.
        const int needed = juce::jmin (pending.getNumSamples(), (int) std::ceil (n * speedRatio) + 8);
        while (pendingCount < needed)
        {
            const int m = juce::jmin (needed - pendingCount, MoviePlayer::maxBlockSize);
            renderInto (pending.getWritePointer (0, pendingCount), pending.getWritePointer (1, pendingCount), m);
            pendingCount += m;
        }

        int used = 0;
        for (int ch = 0; ch < 2; ++ch)
            used = interpolators[ch].process (speedRatio, pending.getReadPointer (ch), scratch.getWritePointer (ch), n);
        for (int ch = 0; ch < 2; ++ch)
            std::memmove (pending.getWritePointer (ch), pending.getReadPointer (ch, used), sizeof (float) * (size_t) (pendingCount - used));
        pendingCount -= used;

        copyToOutputs (scratch, 0, outputs, numOutputs, done, n);
        done += n;
    }
}

void AudioOutput::copyToOutputs (const juce::AudioBuffer<float>& source, int sourceStart, float* const* outputs,
                                 int numOutputs, int outputStart, int numSamples) noexcept
{
    for (int ch = 0; ch < numOutputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::copy (outputs[ch] + outputStart, source.getReadPointer (juce::jmin (ch, 1), sourceStart), numSamples);
}

void AudioOutput::setPlayer (MoviePlayer* player) noexcept
{
    currentPlayer = player;
    while (rendering.load())
        std::this_thread::yield();
}

void AudioOutput::renderInto (float* left, float* right, int numSamples) noexcept
{
    rendering = true;
    if (auto* player = currentPlayer.load())
        player->render (left, right, numSamples);
    else
    {
        juce::FloatVectorOperations::clear (left, numSamples);
        juce::FloatVectorOperations::clear (right, numSamples);
    }
    rendering = false;
    if (onBlockRendered)
        onBlockRendered (left, right, numSamples);
}
