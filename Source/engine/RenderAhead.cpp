#include "RenderAhead.h"

RenderAhead::RenderAhead (Render r) : juce::Thread ("render ahead"), render (std::move (r))
{
    sem_init (&wake, 0, 0);
}

RenderAhead::~RenderAhead()
{
    stop();
    sem_destroy (&wake);
}

void RenderAhead::start (int numOutputs, int leadSamples)
{
    stop();
    channels = numOutputs;
    // One slot stays empty in the ring, so the lead needs one more.
    ring.setSize (numOutputs, leadSamples + 1);
    ring.clear();
    fifo.setTotalSize (leadSamples + 1);
    fifo.reset();
    fillFreeSpace();   // the device's first blocks are ready before it asks
    running = true;
    // Real-time, but the lowest such priority: above everything else the computer does, below the
    // device's own thread (JACK's run near 10 of 99), which it must never hold up.
    juce::Thread::RealtimeOptions options;
    options.priority = 0;
    if (! startRealtimeThread (options))   // needs privileges that a user may not have
        startThread (juce::Thread::Priority::highest);
}

void RenderAhead::stop()
{
    running = false;
    signalThreadShouldExit();
    sem_post (&wake);
    stopThread (2000);
}

void RenderAhead::run()
{
    while (! threadShouldExit())
    {
        fillFreeSpace();
        timespec until {};
        clock_gettime (CLOCK_REALTIME, &until);
        until.tv_nsec += 20 * 1000 * 1000;   // a lost wake-up costs a few blocks of lead, no more
        if (until.tv_nsec >= 1000000000L)
        {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        sem_timedwait (&wake, &until);
    }
}

void RenderAhead::fillFreeSpace() noexcept
{
    // Where the device thread is catching up, it posts a wake-up when done.
    while (fifo.getFreeSpace() >= chunk && tryToRender())
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (chunk, start1, size1, start2, size2);
        renderRegion (start1, size1);
        renderRegion (start2, size2);
        fifo.finishedWrite (size1 + size2);
        doneRendering();
    }
}

bool RenderAhead::tryToRender() noexcept
{
    return ! renderingNow.exchange (true, std::memory_order_acquire);
}

void RenderAhead::doneRendering() noexcept
{
    renderingNow.store (false, std::memory_order_release);
}

void RenderAhead::renderRegion (int start, int size) noexcept
{
    if (size <= 0)
        return;
    float* at[64] = {};
    for (int ch = 0; ch < juce::jmin (channels, 64); ++ch)
        at[ch] = ring.getWritePointer (ch, start);
    render (at, juce::jmin (channels, 64), size);
}

void RenderAhead::read (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    // Taken before reading, so that the worker cannot add to the ring between what is read from
    // it and what the device thread renders after it.
    const bool catchingUp = fifo.getNumReady() < numSamples && tryToRender();
    int start1, size1, start2, size2;
    fifo.prepareToRead (numSamples, start1, size1, start2, size2);
    copyRegion (outputs, numOutputs, start1, 0, size1);
    copyRegion (outputs, numOutputs, start2, size1, size2);
    fifo.finishedRead (size1 + size2);
    if (const int missing = numSamples - size1 - size2; missing > 0)
    {
        if (catchingUp)
            renderMissing (outputs, numOutputs, size1 + size2, missing);
        else
        {
            clearRegion (outputs, 0, numOutputs, size1 + size2, missing);
            ++underruns;
        }
    }
    if (catchingUp)
        doneRendering();
    sem_post (&wake);
}

void RenderAhead::renderMissing (float* const* outputs, int numOutputs, int outputStart, int size) noexcept
{
    float* at[64] = {};
    const int n = juce::jmin (numOutputs, channels, 64);
    for (int ch = 0; ch < n; ++ch)
        at[ch] = outputs[ch] != nullptr ? outputs[ch] + outputStart : nullptr;
    render (at, n, size);
    clearRegion (outputs, n, numOutputs, outputStart, size);
}

void RenderAhead::clearRegion (float* const* outputs, int fromChannel, int numOutputs, int outputStart, int size) noexcept
{
    for (int ch = fromChannel; ch < numOutputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputs[ch] + outputStart, size);
}

void RenderAhead::copyRegion (float* const* outputs, int numOutputs, int ringStart, int outputStart, int size) const noexcept
{
    if (size <= 0)
        return;
    for (int ch = 0; ch < numOutputs; ++ch)
    {
        if (outputs[ch] == nullptr)
            continue;
        if (ch < channels)
            juce::FloatVectorOperations::copy (outputs[ch] + outputStart, ring.getReadPointer (ch, ringStart), size);
        else
            juce::FloatVectorOperations::clear (outputs[ch] + outputStart, size);
    }
}
