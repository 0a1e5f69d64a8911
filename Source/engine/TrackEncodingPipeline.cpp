/*
 * Runs a pool of worker threads that encode (slice, track) units, while the thread in run() passes
 * each unit's packets to the writer in unit order, where unit = slice × tracks + track. All shared
 * state (slots, nextSlice, trackBusy, unitsWritten, stopping, failure) is guarded by one mutex,
 * and each change is followed by a notify on the one condition variable that both sides wait on.
 * Workers claim units in takeUnit, encode outside the lock, then publish into a ring slot. The
 * writer empties slots in waitForUnit, which advances unitsWritten and so lets workers claim
 * further units.
 */
#include "TrackEncodingPipeline.h"

namespace
{
    // The window is this many slices of every track: with 3 tracks, 24 units may be claimed beyond
    // the last one written.
    constexpr int slicesAhead = 8;
}

TrackEncodingPipeline::TrackEncodingPipeline (std::vector<Track> t, int threads, int slice)
    : tracks (std::move (t)), numThreads (juce::jmax (1, threads)), sliceSamples (slice)
{
    juce::int64 longest = 0;
    for (auto& track : tracks)
    {
        trackLengths.push_back (track.source->getLengthInSamples());
        trackBuffers.emplace_back (track.source->getNumChannels(), sliceSamples);
        longest = juce::jmax (longest, trackLengths.back());
    }

    // Rounds up so a partial last slice counts: 40000 samples in slices of 16384 give 3 slices.
    numSlices = (int) ((longest + sliceSamples - 1) / sliceSamples);
    totalUnits = numSlices * (int) tracks.size();
    // At least 1, so the ring and the modulo in slot lookups stay valid when there are no tracks.
    windowUnits = juce::jmax (1, slicesAhead * (int) tracks.size());
    slots.resize ((size_t) windowUnits);
    nextSlice.assign (tracks.size(), 0);
    trackBusy.assign (tracks.size(), false);
}

TrackEncodingPipeline::~TrackEncodingPipeline()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    // Wakes any worker blocked in takeUnit so it sees stopping and returns; without this the join
    // would wait forever.
    changed.notify_all();
    joinWorkers();
}

void TrackEncodingPipeline::joinWorkers()
{
    for (auto& w : workers)
        if (w.joinable())
            w.join();
    workers.clear();
}

bool TrackEncodingPipeline::run (const PacketWriter& writer, const BuildProgress& progress, juce::String& error)
{
    for (int i = 0; i < numThreads; ++i)
        workers.emplace_back ([this] { workerLoop(); });

    int lastPercent = -1;
    for (int unit = 0; unit < totalUnits; ++unit)
    {
        if (progress.isCancelled())
            stopWithError ("cancelled");

        TrackEncoder::Packets packets;
        if (! waitForUnit (unit, packets))
            break;

        juce::String writeError;
        if (! writer (unit % (int) tracks.size(), packets, writeError))
        {
            stopWithError (writeError);
            break;
        }

        // Reported only when the whole percent changes: with 300 units, unit index 2 gives 1%.
        auto percent = (int) ((unit + 1) * 100LL / totalUnits);
        if (percent != lastPercent && progress.onProgress)
            progress.onProgress (percent / 100.0);
        lastPercent = percent;
    }

    {
        std::lock_guard<std::mutex> guard (lock);
        // On success stopping is set too, so no worker stays waiting before the join.
        if (failure.isEmpty() && unitsWritten == totalUnits)
            stopping = true;
    }
    changed.notify_all();
    joinWorkers();

    error = failure;
    return failure.isEmpty();
}

bool TrackEncodingPipeline::waitForUnit (int unit, TrackEncoder::Packets& packets)
{
    std::unique_lock<std::mutex> guard (lock);
    auto& slot = slots[(size_t) (unit % windowUnits)];
    // Woken by each publish and each failure; a failure wins even if the slot is filled.
    changed.wait (guard, [&] { return slot.done || failure.isNotEmpty(); });
    if (failure.isNotEmpty())
        return false;

    packets = std::move (slot.packets);
    slot.packets.clear();
    // Clearing done frees the slot for unit + windowUnits, which shares it.
    slot.done = false;
    unitsWritten = unit + 1;
    guard.unlock();
    changed.notify_all();
    return true;
}

void TrackEncodingPipeline::stopWithError (const juce::String& error)
{
    {
        std::lock_guard<std::mutex> guard (lock);
        if (failure.isEmpty())
            failure = error;
        stopping = true;
    }
    changed.notify_all();
}

int TrackEncodingPipeline::earliestReadyUnit() const
{
    auto numTracks = (int) tracks.size();
    int earliest = -1;
    for (int t = 0; t < numTracks; ++t)
    {
        // A busy track is skipped because its encoder and buffer must be used by one worker at a
        // time.
        if (trackBusy[(size_t) t] || nextSlice[(size_t) t] >= numSlices)
            continue;
        auto unit = nextSlice[(size_t) t] * numTracks + t;
        // The window check keeps a claimed unit from landing in a ring slot that still holds an
        // unwritten unit.
        if (unit < unitsWritten + windowUnits && (earliest < 0 || unit < earliest))
            earliest = unit;
    }
    return earliest;
}

bool TrackEncodingPipeline::everyUnitTaken() const
{
    return std::all_of (nextSlice.begin(), nextSlice.end(), [this] (int slice) { return slice >= numSlices; });
}

bool TrackEncodingPipeline::takeUnit (int& unit)
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [&] { return stopping || everyUnitTaken() || earliestReadyUnit() >= 0; });
    if (stopping || everyUnitTaken())
        return false;

    unit = earliestReadyUnit();
    auto track = (size_t) (unit % (int) tracks.size());
    trackBusy[track] = true;
    ++nextSlice[track];
    return true;
}

void TrackEncodingPipeline::workerLoop()
{
    int unit = 0;
    while (takeUnit (unit))
    {
        TrackEncoder::Packets packets;
        juce::String error;
        if (! encodeUnit (unit, packets, error))
        {
            // The worker ends on its first error; stopWithError wakes the writer and the other
            // workers.
            stopWithError (error);
            return;
        }

        {
            std::lock_guard<std::mutex> guard (lock);
            auto& slot = slots[(size_t) (unit % windowUnits)];
            slot.packets = std::move (packets);
            slot.done = true;
            trackBusy[(size_t) (unit % (int) tracks.size())] = false;
        }
        changed.notify_all();
    }
}

bool TrackEncodingPipeline::encodeUnit (int unit, TrackEncoder::Packets& out, juce::String& error)
{
    auto trackIndex = (size_t) (unit % (int) tracks.size());
    auto slice = unit / (int) tracks.size();
    auto& track = tracks[trackIndex];
    auto& buffer = trackBuffers[trackIndex];

    auto start = (juce::int64) slice * sliceSamples;
    // Clamped to [0, sliceSamples]: a track of 40000 samples gives 7232 in slice 2 and 0 in slice
    // 3.
    auto count = (int) juce::jlimit ((juce::int64) 0, (juce::int64) sliceSamples, trackLengths[trackIndex] - start);
    if (count == 0)
        return true;   // this track has ended; the longer ones go on

    std::vector<float*> destination ((size_t) buffer.getNumChannels());
    int filled = 0;
    while (filled < count)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            destination[(size_t) ch] = buffer.getWritePointer (ch, filled);
        auto got = track.source->read (destination.data(), count - filled);
        if (got <= 0)
            break;
        filled += got;
    }

    // A failed source is checked before padding, so a read error is reported rather than filled
    // with silence.
    if (track.source->hasFailed())
    {
        error = track.source->getError();
        return false;
    }
    if (filled < count)   // a source that ends early is padded to its announced length
        buffer.clear (filled, count - filled);

    if (! track.encoder->encode (buffer.getArrayOfReadPointers(), count, out, error))
        return false;

    auto isLastSlice = start + count >= trackLengths[trackIndex];
    // The slice that reaches the track's length also drains its encoder: with 40000 samples that
    // is slice 2, since 32768 + 7232 = 40000.
    return ! isLastSlice || track.encoder->finish (out, error);
}
