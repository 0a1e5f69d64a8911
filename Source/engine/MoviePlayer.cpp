/*
 * Mixes the tracks of a MediaSource, up to maxTracks, into pairs of output channels. The streamer
 * decodes ahead into a ring, on its own thread in real time or on demand through decodeUntil
 * offline. mixBlock reads the ring at playHead and adds each track, with its volume and balance,
 * into every pair it is routed to. Each render takes any pending seek, gives each pair in use a
 * slot, then mixes directly or, away from normal rate and pitch, lets the stretcher pull mixed
 * input through mixSource, and finally applies the pair volumes. Setters only store values that
 * render reads, and seeks wait in seekRequest until the next render.
 */
#include "MoviePlayer.h"
#include <cmath>

namespace
{
    // Real time keeps seconds of margin against a busy machine; offline the renderer waits for the decoder.
    constexpr int realTimeRingSeconds = 6;
    // At 48000 Hz the real-time ring holds 288000 samples and the offline ring 96000, and 48000
    // samples are kept behind the play position.
    constexpr int offlineRingSeconds = 2;
    constexpr int keepBehindSeconds = 1;

    void addRamped (float* dest, const float* src, int n, float from, float to) noexcept
    {
        // The gain moves linearly from `from`, and the last sample gets from + step*(n-1) rather
        // than `to` itself. For example, from 0 to 1 over 4 samples gives 0, 0.25, 0.5 and 0.75.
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
            // A constant gain of 1 leaves the samples untouched.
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
        // On failure compare_exchange_weak reloads current, so the loop ends once the stored value
        // is at least value.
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
    // The stretcher pulls mixed input through this callback. mixBlock returns the position each
    // block started from.
    mixSource = [this] (float* const* slots, int channels, int n) { return mixBlock (slots, channels, n); };
    // A volume of 256 is unity, since gains are volume / 256.
    for (auto& volume : pairVolumes)
        volume = 256;
    // -1 marks a pair with no previous block, so its first block starts at its set level instead
    // of ramping.
    lastPairGains.fill (-1.0f);
    // Offline there is no thread, and mixBlock decodes on demand.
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
    // The edit list's duration bounds how far mixBlock plays.
    duration = edits.getDuration();
}

void MoviePlayer::setPosition (juce::int64 pos) noexcept
{
    pos = juce::jmax ((juce::int64) 0, pos);
    seekRequest = pos;
    // heardPosition changes at once, so readers see the new position before the next render
    // applies it.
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
    // Balance ranges from -128 to 128, and positive values attenuate the left side.
    if (validTrack (track))
        tracks[(size_t) track].balance = juce::jlimit (-128, 128, balance);
}

int MoviePlayer::getTrackBalance (int track) const noexcept
{
    return validTrack (track) ? tracks[(size_t) track].balance.load() : 0;
}

void MoviePlayer::setTrackOutputs (int track, OutputPairs pairs)
{
    if (! validTrack (track))
        return;
    // The stretcher is prepared for every pair that will be used, the main pair included, before
    // the new routing is stored. For example, tracks on pairs 1 and 3 plus a new pair 2 give a
    // count of 3.
    const auto used = getUsedOutputs() | pairs | OutputPairs::main();
    int count = 0;
    for (int pair = 1; pair <= OutputPairs::maxPairs; ++pair)
        count += used.contains (pair) ? 1 : 0;
    stretcher.preparePairs (count);
    tracks[(size_t) track].outputs = pairs.bits();
}

OutputPairs MoviePlayer::getTrackOutputs (int track) const noexcept
{
    return validTrack (track) ? OutputPairs::fromBits (tracks[(size_t) track].outputs.load()) : OutputPairs::main();
}

OutputPairs MoviePlayer::getUsedOutputs() const noexcept
{
    auto used = OutputPairs::none();
    for (int t = 1; t <= numTracks; ++t)
        used = used | getTrackOutputs (t);
    return used;
}

void MoviePlayer::setPairVolume (int pair, int volume) noexcept
{
    // The main pair's level is movieVolume, so setting it here is refused.
    if (pair > OutputPairs::mainPair && pair <= OutputPairs::maxPairs)
        pairVolumes[(size_t) pair] = volume;
}

int MoviePlayer::getPairVolume (int pair) const noexcept
{
    if (pair == OutputPairs::mainPair)
        return movieVolume.load();
    return pair > OutputPairs::mainPair && pair <= OutputPairs::maxPairs ? pairVolumes[(size_t) pair].load() : 0;
}

bool MoviePlayer::getTrackLevels (int track, float& linear, float& decibels) noexcept
{
    if (! validTrack (track))
        return false;
    // The peak is reset on each read, so every call reports the peak since the previous call.
    // Anything below 1e-5 reads as -100 dB.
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

    // An odd channel count rounds down. For example, 5 outputs give 2 pairs, and the loop below
    // clears the fifth channel.
    devicePairs = juce::jlimit (1, OutputPairs::maxPairs, numOutputs / 2);
    const auto inUse = pairsInUse (devicePairs);
    assignSlots (inUse);
    for (int ch = 0; ch < numOutputs; ++ch)
        if (ch >= 2 * devicePairs || ! inUse.contains (ch / 2 + 1))
            juce::FloatVectorOperations::clear (outputs[ch], numSamples);

    // The pairs in use are rendered side by side, straight into their outputs.
    float* slots[2 * OutputPairs::maxPairs] = {};
    // The slots point straight at the output channels, with pair p using channels 2p-2 and 2p-1.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        slots[2 * slot] = outputs[2 * slotPairs[(size_t) slot] - 2];
        slots[2 * slot + 1] = outputs[2 * slotPairs[(size_t) slot] - 1];
    }

    // -1 means the end of the material was not reached in this block.
    materialEnd = -1;
    // A seek taken above still moves playHead while stopped, but only silence is output.
    if (! playing)
    {
        for (int ch = 0; ch < 2 * numSlots; ++ch)
            juce::FloatVectorOperations::clear (slots[ch], numSamples);
        return;
    }

    renderSlots (slots, 2 * numSlots, numSamples, inUse);
}

OutputPairs MoviePlayer::pairsInUse (int pairsOfDevice) const noexcept
{
    // The main pair is always in use, even when no track is routed to it.
    auto inUse = OutputPairs::main();
    for (int t = 1; t <= numTracks; ++t)
        inUse = inUse | getTrackOutputs (t).onDevice (pairsOfDevice);
    return inUse;
}

void MoviePlayer::assignSlots (OutputPairs inUse) noexcept
{
    numSlots = 0;
    for (int pair = 1; pair <= OutputPairs::maxPairs; ++pair)
    {
        // slotOfPair maps a pair to its slot or to -1, and slotPairs maps the other way, in rising
        // pair order.
        slotOfPair[(size_t) pair] = inUse.contains (pair) ? numSlots : -1;
        if (inUse.contains (pair))
            slotPairs[(size_t) numSlots++] = pair;
        else
            lastPairGains[(size_t) pair] = -1.0f;   // back in use later: starts at its set level
    }
}

void MoviePlayer::renderSlots (float* const* slots, int numChannels, int numSamples, OutputPairs inUse) noexcept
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
        mixBlock (slots, numChannels, numSamples);
        heard = playHead;
        // At normal rate the heard position equals playHead, so the end lies within this block's
        // samples.
        materialEnd = endOfMaterial ((double) before, heard, 1.0, numSamples);
    }
    else
    {
        if (stretching && inUse != stretchPairs)
        {
            // A pair came into use or went out of it: the stretchers restart together from what was heard.
            stretching = false;
            moveTo (heardPosition.load());
        }
        // The stretcher is reset only when stretching starts. A rate or pitch change during
        // stretching keeps its buffered audio.
        if (! stretching || rate != appliedRate || pitch != appliedPitch)
        {
            if (! stretching)
                stretcher.reset();
            stretcher.setRateAndPitch (rate, pitch);
            appliedRate = rate;
            appliedPitch = pitch;
            stretching = true;
            stretchPairs = inUse;
        }
        const double before = stretcher.getHeardPosition();
        stretcher.process (slots, numChannels, numSamples, mixSource);
        // The heard position is capped at playHead, since nothing beyond what was mixed can have
        // been heard.
        heard = juce::jmin (playHead, (juce::int64) std::llround (stretcher.getHeardPosition()));
        materialEnd = endOfMaterial (before, heard, rate, numSamples);
    }

    applyPairGains (slots, numSamples);
    heardPosition = heard;
    notifyTimeCallback (heard);
}

int MoviePlayer::endOfMaterial (double heardBefore, juce::int64 heardAfter, double rate, int numSamples) const noexcept
{
    const auto end = duration.load();
    // For example, an end of 1000, a heard position of 990.0 before the block and a rate of 2 put
    // the end 5 samples into the block. -1 means there is no duration or the end was not reached.
    if (end <= 0 || heardAfter < end)
        return -1;
    // Each output sample moves the heard position on by the rate.
    return juce::jlimit (0, numSamples, (int) std::ceil (((double) end - heardBefore) / rate));
}

void MoviePlayer::applyPairGains (float* const* slots, int numSamples) noexcept
{
    // A pair's first block starts at its set level; later changes ramp over a block.
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const int pair = slotPairs[(size_t) slot];
        const float gain = (float) getPairVolume (pair) / 256.0f;
        auto& last = lastPairGains[(size_t) pair];
        // A pair with no previous level (-1) starts at its set gain without ramping.
        const float from = last < 0 ? gain : last;
        applyRamp (slots[2 * slot], numSamples, from, gain);
        applyRamp (slots[2 * slot + 1], numSamples, from, gain);
        last = gain;
    }
}

void MoviePlayer::applyPendingSeek() noexcept
{
    // The exchange takes the request exactly once, and only the last setPosition before this
    // render takes effect.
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
    // The first empty read after a move is not counted as an underrun.
    waitingForData = true;
    if (! streamer.isBuffered (pos))
        streamer.requestRestartAt (pos);
    // Ring space before pos can be reused for decoding.
    streamer.consumedUpTo (pos);
}

double MoviePlayer::mixBlock (float* const* slots, int numChannels, int numSamples) noexcept
{
    const auto blockStart = playHead;
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::clear (slots[ch], numSamples);

    const auto end = duration.load();
    // Offline, decoding reaches the end of the block, but not past the duration, before any reads.
    if (mode == Mode::offline)
        streamer.decodeUntil (juce::jmin (playHead + numSamples, end));

    int done = 0;
    while (done < numSamples && playHead < end)
    {
        const auto available = streamer.available (playHead);
        // The rest of the block stays silent.
        if (available <= 0)
        {
            // Right after a start or a move the decoder is still catching up: not an underrun.
            if (! waitingForData)
                ++underruns;
            waitingForData = true;
            break;
        }
        waitingForData = false;
        // The step is the smallest of the rest of the block, the buffered samples and what is left
        // of the duration. For example, 512 to go, 300 buffered and 1000 left gives 300, and the
        // loop then asks again.
        const int n = (int) juce::jmin ((juce::int64) (numSamples - done), available, end - playHead);
        float* at[2 * OutputPairs::maxPairs] = {};
        for (int ch = 0; ch < numChannels; ++ch)
            at[ch] = slots[ch] + done;
        for (int t = 1; t <= numTracks; ++t)
            addTrack (t, at, n);
        playHead += n;
        done += n;
    }

    if (playHead >= end)
        waitingForData = true;   // material appended later starts without counting an underrun

    streamer.consumedUpTo (playHead);
    // The block's start position is returned for the stretcher.
    return (double) blockStart;
}

void MoviePlayer::addTrack (int track, float* const* slots, int numSamples) noexcept
{
    auto& mix = tracks[(size_t) track];
    const auto pairs = OutputPairs::fromBits (mix.outputs.load()).onDevice (devicePairs);
    const float gain = mix.enabled.load() ? (float) mix.volume.load() / 256.0f : 0.0f;
    const int balance = mix.balance.load();
    // For example, a balance of 64 gives left gain × 0.5 and right gain × 1.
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
            // A ring read may wrap, so each channel is added in contiguous pieces. The gain is
            // interpolated at each piece's edges to keep the ramp continuous. For example, a ramp
            // from 0 to 1 over 100 samples with a first piece of 40 runs from 0 to 0.4.
            const float* src = streamer.getSamples (track, ch, playHead + done, contiguous);
            const int n = juce::jmin (contiguous, numSamples - done);
            const float g0 = from[ch] + (to[ch] - from[ch]) * (float) done / (float) numSamples;
            const float g1 = from[ch] + (to[ch] - from[ch]) * (float) (done + n) / (float) numSamples;
            for (int pair = 1; pair <= OutputPairs::maxPairs; ++pair)
                if (pairs.contains (pair) && slotOfPair[(size_t) pair] >= 0)
                    addRamped (slots[2 * slotOfPair[(size_t) pair] + ch] + done, src, n, g0, g1);
            const auto range = juce::FloatVectorOperations::findMinAndMax (src, n);
            // The meter uses the target gain rather than the ramp, so a muted track meters 0 while
            // it fades.
            peak = juce::jmax (peak, std::abs (range.getStart()) * to[ch], std::abs (range.getEnd()) * to[ch]);
            done += n;
        }
    }

    mix.lastLeftGain = leftGain;
    mix.lastRightGain = rightGain;
    // Render may run several times between meter reads, so the peak only rises here until
    // getTrackLevels resets it.
    storeMax (mix.peak, peak);
}

void MoviePlayer::notifyTimeCallback (juce::int64 heard) noexcept
{
    const auto at = callbackTime.load();
    // The callback time fires once: when the heard position reaches it, it is cleared and
    // callbackFired is set.
    if (at >= 0 && heard >= at)
    {
        callbackTime = -1;
        callbackFired = true;
    }
}
