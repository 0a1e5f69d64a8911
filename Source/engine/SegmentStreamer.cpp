/*
 * decodeChunk() snapshots the edit list and maps the write position to a source position. It
 * decodes one chunk of every track in parallel into that track's ring, then advances writePosition
 * so the consumer may read it. A restart resets readPosition, writePosition and restartBase
 * together on the producer side.
 */
#include "SegmentStreamer.h"
#include "StereoDownmix.h"
#include <thread>

namespace
{
    bool samePrefix (const EditList& older, const EditList& newer)
    {
        auto& a = older.getSegments();
        auto& b = newer.getSegments();
        // True when the new list only appends: [A,B] then [A,B,C] keeps what is decoded, while
        // [A,C] or a shorter list restarts.
        return a.size() <= b.size() && std::equal (a.begin(), a.end(), b.begin());
    }
}

SegmentStreamer::SegmentStreamer (const MediaSource& m, int cap, int behind)
    : media (m), capacity (cap), keepBehind (behind),
      workers (juce::jmin (ParallelTracks::helpersForThisMachine(), media.getNumTracks() - 1)),
      edits (std::make_shared<EditList>())
{
    for (int t = 1; t <= media.getNumTracks(); ++t)
    {
        rings.emplace_back (2, capacity);
        rings.back().clear();
        decoders.push_back (media.createDecoder (t));
        // -1 marks the position unknown, forcing a seek before the first read.
        decoderPositions.push_back (-1);
        const int channels = decoders.back() != nullptr ? decoders.back()->getNumChannels() : 0;
        // Only tracks of more than two channels get a chunk-sized scratch; the others decode
        // straight into the ring.
        scratches.emplace_back (channels > 2 ? channels : 0, channels > 2 ? chunkSize : 0);
    }
}

SegmentStreamer::~SegmentStreamer()
{
    stopBackgroundThread();
}

void SegmentStreamer::setEditList (std::shared_ptr<const EditList> newEdits)
{
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock (editLock);
        restart = ! samePrefix (*edits, *newEdits);
        edits = std::move (newEdits);
    }
    if (restart)
        requestRestartAt (readPosition.load());
}

void SegmentStreamer::startBackgroundThread()
{
    if (thread.joinable())
        return;
    threadShouldExit = false;
    thread = std::thread ([this] { run(); });
}

void SegmentStreamer::stopBackgroundThread()
{
    threadShouldExit = true;
    if (thread.joinable())
        thread.join();
}

void SegmentStreamer::run()
{
    while (! threadShouldExit)
    {
        bool worked;
        {
            std::lock_guard<std::mutex> lock (producerLock);
            worked = decodeChunk();
        }
        // Nothing to do: the edit list has ended or the ring is full until the consumer moves on.
        if (! worked)
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
    }
}

void SegmentStreamer::decodeUntil (juce::int64 dstPos)
{
    std::lock_guard<std::mutex> lock (producerLock);
    // May return short of dstPos when the edit list ends or the ring is full; an offline caller
    // must call consumedUpTo() to make room.
    while (writePosition.load() < dstPos && decodeChunk())
    {
    }
}

void SegmentStreamer::applyRestart (juce::int64 pos)
{
    // restartBase hides everything decoded before pos, and with writePosition at pos nothing is
    // readable until a chunk lands.
    restartBase = pos;
    readPosition = pos;
    writePosition = pos;
}

bool SegmentStreamer::decodeChunk()
{
    // Takes the latest request exactly once; one stored during decoding waits for the next call.
    if (auto request = restartRequest.exchange (-1); request >= 0)
        applyRestart (request);

    std::shared_ptr<const EditList> list;
    {
        std::lock_guard<std::mutex> lock (editLock);
        list = edits;
    }

    const auto pos = writePosition.load();
    const auto* segment = list->segmentAt (pos);
    // Room without overwriting the keepBehind samples before the consumer: capacity 65536,
    // keepBehind 8192, readPosition 10000 and pos 60000 give 7344.
    const auto space = readPosition.load() + capacity - keepBehind - pos;
    if (segment == nullptr || space <= 0)
        return false;

    // A chunk never wraps around the ring, so tracks decode straight into it.
    const int n = (int) juce::jmin ((juce::int64) chunkSize, segment->dstEnd() - pos, space, capacity - pos % capacity);
    const auto srcPos = segment->srcStart + (pos - segment->dstStart);

    // Each call touches only its own track's ring, decoder, scratch and position, so tracks can
    // run in any order.
    workers.run ((int) rings.size(), [&] (int t) { decodeTrack ((size_t) t, srcPos, pos, n); });

    // A restart requested while decoding makes this chunk stale; the next call begins anew.
    if (restartRequest.load() < 0)
        writePosition = pos + n;
    return true;
}

void SegmentStreamer::decodeTrack (size_t t, juce::int64 srcPos, juce::int64 dstPos, int n)
{
    const int start = (int) (dstPos % capacity);
    float* left = rings[t].getWritePointer (0, start);
    float* right = rings[t].getWritePointer (1, start);
    auto* decoder = decoders[t].get();
    const int channels = decoder != nullptr ? decoder->getNumChannels() : 0;
    int got = 0;

    if (channels > 0)
    {
        if (decoderPositions[t] != srcPos)
            decoder->seek (srcPos);

        auto& scratch = scratches[t];
        float* stereo[2] = { left, right };
        float* const* dest = channels > 2 ? scratch.getArrayOfWritePointers() : stereo;
        got = juce::jmax (0, decoder->read (dest, n));
        // A short read leaves the position unknown, so the next chunk seeks.
        decoderPositions[t] = got == n ? srcPos + n : -1;
        StereoDownmix::toStereo (dest, channels, left, right, got);
    }

    // What a failing or missing decoder could not deliver plays as silence.
    juce::FloatVectorOperations::clear (left + got, n - got);
    juce::FloatVectorOperations::clear (right + got, n - got);
}

// With capacity 65536 and writePosition 100000 this is 100000 + 8192 − 65536 = 42656, unless a
// later restart raises it.
juce::int64 SegmentStreamer::validFrom (juce::int64 w) const noexcept
{
    // The chunk being written may overwrite the oldest slots.
    return juce::jmax (restartBase.load(), w + chunkSize - capacity);
}

juce::int64 SegmentStreamer::available (juce::int64 pos) const noexcept
{
    const auto w = writePosition.load (std::memory_order_acquire);
    // pos equal to w has nothing decoded yet, so isBuffered accepts it while available returns 0.
    return (pos >= validFrom (w) && pos < w) ? w - pos : 0;
}

bool SegmentStreamer::isBuffered (juce::int64 pos) const noexcept
{
    const auto w = writePosition.load (std::memory_order_acquire);
    return pos >= validFrom (w) && pos <= w;
}

const float* SegmentStreamer::getSamples (int track, int ch, juce::int64 pos, int& contiguous) const noexcept
{
    const int start = (int) (pos % capacity);
    // Counts only to the ring's end; a caller wanting more wraps to slot 0 itself.
    contiguous = capacity - start;
    return rings[(size_t) track - 1].getReadPointer (ch, start);
}

void SegmentStreamer::consumedUpTo (juce::int64 pos) noexcept
{
    // Release ordering publishes the position the producer reads when it computes free space.
    readPosition.store (pos, std::memory_order_release);
}

void SegmentStreamer::requestRestartAt (juce::int64 pos) noexcept
{
    restartRequest.store (pos);
}
