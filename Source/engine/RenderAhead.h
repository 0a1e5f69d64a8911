#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <semaphore.h>
#include <atomic>
#include <functional>

/** Renders a little ahead of a device whose blocks are short (JACK's 128 frames, say) on a
    thread of its own. The render path's work comes unevenly (each output pair's stretcher works
    a whole hop at a time), and together the hops of several pairs can take longer than one
    short block lasts; a lead of a few blocks turns that into an even load. Where the worker is
    woken too late to keep the lead, the device thread renders what is missing itself. */
class RenderAhead : private juce::Thread
{
public:
    /** Fills numOutputs channels with numSamples, skipping nullptr channels; called on the worker
        thread, or on the device thread catching up, never on both at once. */
    using Render = std::function<void (float* const* outputs, int numOutputs, int numSamples)>;

    explicit RenderAhead (Render render);
    ~RenderAhead() override;

    /** Starts rendering numOutputs channels up to leadSamples ahead of what read() has taken.
        Message thread, while no device thread calls read(). */
    void start (int numOutputs, int leadSamples);

    /** Stops the worker; on return it renders nothing more. Message thread. */
    void stop();

    bool isRunning() const noexcept { return running.load(); }

    /** The device thread's side: the next numSamples into outputs (nullptr channels are
        skipped). Where the worker has fallen behind while not rendering (woken late, say), the
        device thread renders the missing part itself; where the worker is in the middle of a
        chunk, the missing part is silence and is counted as an underrun. Never blocks. */
    void read (float* const* outputs, int numOutputs, int numSamples) noexcept;

    /** Samples rendered and not yet read. */
    int getReady() const noexcept { return fifo.getNumReady(); }

    /** Blocks that were not ready in time, since construction. */
    int getUnderruns() const noexcept { return underruns.load(); }

private:
    void run() override;
    void fillFreeSpace() noexcept;
    bool tryToRender() noexcept;
    void doneRendering() noexcept;
    void renderMissing (float* const* outputs, int numOutputs, int outputStart, int size) noexcept;
    static void clearRegion (float* const* outputs, int fromChannel, int numOutputs, int outputStart, int size) noexcept;
    void renderRegion (int start, int size) noexcept;
    void copyRegion (float* const* outputs, int numOutputs, int ringStart, int outputStart, int size) const noexcept;

    static constexpr int chunk = 128;
    const Render render;
    juce::AudioBuffer<float> ring;
    juce::AbstractFifo fifo { 1 };
    int channels = 0;
    sem_t wake;
    std::atomic<bool> running { false };
    std::atomic<bool> renderingNow { false };   // the worker's chunk or the device's catch-up, never both
    std::atomic<int> underruns { 0 };
};
