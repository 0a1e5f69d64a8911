#include "MoviePlayer.h"
#include <cmath>

namespace
{
    // Real time keeps seconds of margin against a busy machine; offline the renderer waits for the decoder.
    constexpr int realTimeRingSeconds = 6;
    constexpr int offlineRingSeconds = 2;
    constexpr int keepBehindSeconds = 1;

    void addRamped (float* dest, const float* src, int n, float from, float to) noexcept
    {
        if (from == to)
        {
            juce::FloatVectorOperations::addWithMultiply (dest, src, to, n);
            return;
        }
        const float step = (to - from) / (float) n;
        for (int i = 0; i < n; ++i)
            dest[i] += src[i] * (from + step * (float) i);
    }

    void applyRamp (float* dest, int n, float from, float to) noexcept
    {
        if (from == to)
        {
            if (to != 1.0f)
                juce::FloatVectorOperations::multiply (dest, to, n);
            return;
        }
        const float step = (to - from) / (float) n;
        for (int i = 0; i < n; ++i)
            dest[i] *= from + step * (float) i;
    }

    void storeMax (std::atomic<float>& target, float value) noexcept
    {
        auto current = target.load();
        while (value > current && ! target.compare_exchange_weak (current, value)) {}
    }
}

MoviePlayer::MoviePlayer (std::shared_ptr<const MediaSource> m, Mode playMode)
    : media (std::move (m)), mode (playMode), sampleRate (media->getSampleRate()),
      numTracks (juce::jmin (media->getNumTracks(), maxTracks)),
      streamer (*media, (int) (sampleRate * (playMode == Mode::realTime ? realTimeRingSeconds : offlineRingSeconds)),
                (int) (sampleRate * keepBehindSeconds)),
      stretcher (sampleRate, maxBlockSize)
{
    mixSource = [this] (float* const* buses, int channels, int n) { return mixBlock (buses, channels, n); };
    if (mode == Mode::realTime)
        streamer.startBackgroundThread();
}

MoviePlayer::~MoviePlayer()
{
    streamer.stopBackgroundThread();
}

void MoviePlayer::setEditList (const EditList& edits)
{
    streamer.setEditList (std::make_shared<const EditList> (edits));
    duration = edits.getDuration();
}

void MoviePlayer::setPosition (juce::int64 pos) noexcept
{
    pos = juce::jmax ((juce::int64) 0, pos);
    seekRequest = pos;
    heardPosition = pos;
}

//==============================================================================
void MoviePlayer::setTrackVolume (int track, int volume) noexcept
{
    if (validTrack (track))
        tracks[(size_t) track].volume = volume;
}

int MoviePlayer::getTrackVolume (int track) const noexcept
{
    return validTrack (track) ? tracks[(size_t) track].volume.load() : 0;
}

void MoviePlayer::setTrackEnabled (int track, bool enabled) noexcept
{
    if (validTrack (track))
        tracks[(size_t) track].enabled = enabled;
}

bool MoviePlayer::isTrackEnabled (int track) const noexcept
{
    return validTrack (track) && tracks[(size_t) track].enabled.load();
}

void MoviePlayer::setTrackBalance (int track, int balance) noexcept
{
    if (validTrack (track))
        tracks[(size_t) track].balance = juce::jlimit (-128, 128, balance);
}

int MoviePlayer::getTrackBalance (int track) const noexcept
{
    return validTrack (track) ? tracks[(size_t) track].balance.load() : 0;
}

void MoviePlayer::setTrackBus (int track, OutputBus bus) noexcept
{
    if (validTrack (track))
        tracks[(size_t) track].bus = bus;
}

OutputBus MoviePlayer::getTrackBus (int track) const noexcept
{
    return validTrack (track) ? tracks[(size_t) track].bus.load() : OutputBus::main;
}

bool MoviePlayer::usesMonitorBus() const noexcept
{
    for (int t = 1; t <= numTracks; ++t)
        if (tracks[(size_t) t].bus.load() != OutputBus::main)
            return true;
    return false;
}

bool MoviePlayer::getTrackLevels (int track, float& linear, float& decibels) noexcept
{
    if (! validTrack (track))
        return false;
    linear = tracks[(size_t) track].peak.exchange (0.0f);
    decibels = linear > 1.0e-5f ? 20.0f * std::log10 (linear) : -100.0f;
    return true;
}

//==============================================================================
void MoviePlayer::render (float* left, float* right, int numSamples) noexcept
{
    float* outputs[2] = { left, right };
    render (outputs, 2, numSamples);
}

void MoviePlayer::render (float* const* outputs, int numOutputs, int numSamples) noexcept
{
    jassert (numSamples <= maxBlockSize && numOutputs >= 2);
    applyPendingSeek();

    // A separate monitor pair only where the device has one and some track uses it.
    const int busChannels = numOutputs >= 4 && usesMonitorBus() ? 4 : 2;
    for (int ch = busChannels; ch < numOutputs; ++ch)
        juce::FloatVectorOperations::clear (outputs[ch], numSamples);

    materialEnd = -1;
    if (! playing)
    {
        for (int ch = 0; ch < busChannels; ++ch)
            juce::FloatVectorOperations::clear (outputs[ch], numSamples);
        return;
    }

    renderBuses (outputs, busChannels, numSamples);
}

void MoviePlayer::renderBuses (float* const* buses, int busChannels, int numSamples) noexcept
{
    const float rate = playRate.load(), pitch = pitchCents.load();
    juce::int64 heard;

    if (rate == 1.0f && pitch == 0.0f)
    {
        if (stretching)
        {
            // Continue from what was heard, not from what the stretcher had buffered.
            stretching = false;
            moveTo (heardPosition.load());
        }
        const auto before = playHead;
        mixBlock (buses, busChannels, numSamples);
        heard = playHead;
        materialEnd = endOfMaterial ((double) before, heard, 1.0, numSamples);
    }
    else
    {
        if (stretching && busChannels != stretchChannels)
        {
            // A bus came into use or went out of it: the stretchers restart together from what was heard.
            stretching = false;
            moveTo (heardPosition.load());
        }
        if (! stretching || rate != appliedRate || pitch != appliedPitch)
        {
            if (! stretching)
                stretcher.reset();
            stretcher.setRateAndPitch (rate, pitch);
            appliedRate = rate;
            appliedPitch = pitch;
            stretching = true;
            stretchChannels = busChannels;
        }
        const double before = stretcher.getHeardPosition();
        stretcher.process (buses, busChannels, numSamples, mixSource);
        heard = juce::jmin (playHead, (juce::int64) std::llround (stretcher.getHeardPosition()));
        materialEnd = endOfMaterial (before, heard, rate, numSamples);
    }

    applyBusGains (buses, busChannels, numSamples);
    heardPosition = heard;
    notifyTimeCallback (heard);
}

int MoviePlayer::endOfMaterial (double heardBefore, juce::int64 heardAfter, double rate, int numSamples) const noexcept
{
    const auto end = duration.load();
    if (end <= 0 || heardAfter < end)
        return -1;
    // Each output sample moves the heard position on by the rate.
    return juce::jlimit (0, numSamples, (int) std::ceil (((double) end - heardBefore) / rate));
}

void MoviePlayer::applyBusGains (float* const* buses, int busChannels, int numSamples) noexcept
{
    // The first block starts at the set levels; later changes ramp over a block.
    const float movieGain = (float) movieVolume.load() / 256.0f;
    const float movieFrom = lastMovieGain < 0 ? movieGain : lastMovieGain;
    applyRamp (buses[0], numSamples, movieFrom, movieGain);
    applyRamp (buses[1], numSamples, movieFrom, movieGain);
    lastMovieGain = movieGain;

    const float monitorGain = (float) monitorVolume.load() / 256.0f;
    const float monitorFrom = lastMonitorGain < 0 ? monitorGain : lastMonitorGain;
    if (busChannels == 4)
    {
        applyRamp (buses[2], numSamples, monitorFrom, monitorGain);
        applyRamp (buses[3], numSamples, monitorFrom, monitorGain);
    }
    lastMonitorGain = monitorGain;
}

void MoviePlayer::applyPendingSeek() noexcept
{
    const auto request = seekRequest.exchange (-1);
    if (request < 0)
        return;
    moveTo (request);
    if (stretching)
        stretcher.reset();
}

void MoviePlayer::moveTo (juce::int64 pos) noexcept
{
    playHead = pos;
    waitingForData = true;
    if (! streamer.isBuffered (pos))
        streamer.requestRestartAt (pos);
    streamer.consumedUpTo (pos);
}

double MoviePlayer::mixBlock (float* const* buses, int busChannels, int numSamples) noexcept
{
    const auto blockStart = playHead;
    for (int ch = 0; ch < busChannels; ++ch)
        juce::FloatVectorOperations::clear (buses[ch], numSamples);

    const auto end = duration.load();
    if (mode == Mode::offline)
        streamer.decodeUntil (juce::jmin (playHead + numSamples, end));

    int done = 0;
    while (done < numSamples && playHead < end)
    {
        const auto available = streamer.available (playHead);
        if (available <= 0)
        {
            // Right after a start or a move the decoder is still catching up: not an underrun.
            if (! waitingForData)
                ++underruns;
            waitingForData = true;
            break;
        }
        waitingForData = false;
        const int n = (int) juce::jmin ((juce::int64) (numSamples - done), available, end - playHead);
        float* at[4] = {};
        for (int ch = 0; ch < busChannels; ++ch)
            at[ch] = buses[ch] + done;
        for (int t = 1; t <= numTracks; ++t)
            addTrack (t, at, busChannels, n);
        playHead += n;
        done += n;
    }

    if (playHead >= end)
        waitingForData = true;   // material appended later starts without counting an underrun

    streamer.consumedUpTo (playHead);
    return (double) blockStart;
}

void MoviePlayer::addTrack (int track, float* const* buses, int busChannels, int numSamples) noexcept
{
    auto& mix = tracks[(size_t) track];
    const auto bus = mix.bus.load();
    // Without a separate monitor pair every track is heard on main.
    const bool toMain = busChannels == 2 || bus != OutputBus::monitor;
    const bool toMonitor = busChannels == 4 && bus != OutputBus::main;
    const float gain = mix.enabled.load() ? (float) mix.volume.load() / 256.0f : 0.0f;
    const int balance = mix.balance.load();
    const float leftGain = gain * (balance > 0 ? (float) (128 - balance) / 128.0f : 1.0f);
    const float rightGain = gain * (balance < 0 ? (float) (128 + balance) / 128.0f : 1.0f);
    if (leftGain == 0.0f && rightGain == 0.0f && mix.lastLeftGain == 0.0f && mix.lastRightGain == 0.0f)
        return;   // muted and already faded out: nothing to add, nothing to meter

    // The first block starts at the set gains; later changes ramp over a block to avoid clicks.
    const float from[2] = { mix.lastLeftGain < 0 ? leftGain : mix.lastLeftGain,
                            mix.lastRightGain < 0 ? rightGain : mix.lastRightGain };
    const float to[2] = { leftGain, rightGain };
    float peak = 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        int done = 0;
        while (done < numSamples)
        {
            int contiguous = 0;
            const float* src = streamer.getSamples (track, ch, playHead + done, contiguous);
            const int n = juce::jmin (contiguous, numSamples - done);
            const float g0 = from[ch] + (to[ch] - from[ch]) * (float) done / (float) numSamples;
            const float g1 = from[ch] + (to[ch] - from[ch]) * (float) (done + n) / (float) numSamples;
            if (toMain)
                addRamped (buses[ch] + done, src, n, g0, g1);
            if (toMonitor)
                addRamped (buses[2 + ch] + done, src, n, g0, g1);
            const auto range = juce::FloatVectorOperations::findMinAndMax (src, n);
            peak = juce::jmax (peak, std::abs (range.getStart()) * to[ch], std::abs (range.getEnd()) * to[ch]);
            done += n;
        }
    }

    mix.lastLeftGain = leftGain;
    mix.lastRightGain = rightGain;
    storeMax (mix.peak, peak);
}

void MoviePlayer::notifyTimeCallback (juce::int64 heard) noexcept
{
    const auto at = callbackTime.load();
    if (at >= 0 && heard >= at)
    {
        callbackTime = -1;
        callbackFired = true;
    }
}
