#pragma once
#include "EditList.h"
#include "MediaSource.h"
#include "ParallelTracks.h"
#include <atomic>
#include <mutex>

/** Decodes every track ahead of the play head along a movie's edit list into
    per-track stereo ring buffers indexed by destination position (tracks of other
    channel counts are mixed to stereo by StereoDownmix). The tracks of a chunk are
    decoded in parallel on every core.

    One producer (the background thread, or the caller of decodeUntil() when
    rendering offline) and one consumer (the render thread). The consumer reads
    only [validFrom, writePosition) and the producer writes only beyond
    writePosition, so neither waits for the other. */
class SegmentStreamer
{
public:
    static constexpr int chunkSize = 8192;

    /** capacity and keepBehind are in samples (keepBehind at least chunkSize); keepBehind stays readable behind the
        consumer so that a small rewind (leaving the stretcher) needs no decoding. */
    SegmentStreamer (const MediaSource& media, int capacity, int keepBehind);
    ~SegmentStreamer();

    //==============================================================================
    /** Any non-real-time thread: the edit list to stream; restarts at the consumer's
        position when the change touches what is already decoded. */
    void setEditList (std::shared_ptr<const EditList> edits);

    void startBackgroundThread();
    void stopBackgroundThread();

    /** Offline rendering: decodes on the calling thread until dstPos is available. */
    void decodeUntil (juce::int64 dstPos);

    //==============================================================================
    // Consumer side: real-time safe.

    /** Samples decoded from pos onwards, 0 when pos is not in the buffer. */
    juce::int64 available (juce::int64 pos) const noexcept;

    /** Whether pos can be read or is about to be (no restart needed). */
    bool isBuffered (juce::int64 pos) const noexcept;

    /** Pointer to track (1-based) channel ch at pos, with the number of contiguous samples. */
    const float* getSamples (int track, int ch, juce::int64 pos, int& contiguous) const noexcept;

    /** The consumer has played up to pos: space before it can be reused. */
    void consumedUpTo (juce::int64 pos) noexcept;

    /** The consumer moved to pos outside the buffer: the producer starts again there. */
    void requestRestartAt (juce::int64 pos) noexcept;

    int getNumTracks() const noexcept { return (int) rings.size(); }

private:
    bool decodeChunk();
    void decodeTrack (size_t track, juce::int64 srcPos, juce::int64 dstPos, int numSamples);
    juce::int64 validFrom (juce::int64 writePos) const noexcept;
    void applyRestart (juce::int64 pos);
    void run();

    const MediaSource& media;
    const int capacity, keepBehind;
    std::vector<juce::AudioBuffer<float>> rings;     // stereo per track
    std::vector<std::unique_ptr<TrackDecoder>> decoders;
    std::vector<juce::int64> decoderPositions;
    std::vector<juce::AudioBuffer<float>> scratches; // per track, for tracks of more than two channels
    ParallelTracks workers;

    std::mutex editLock;
    std::shared_ptr<const EditList> edits;

    std::atomic<juce::int64> writePosition { 0 }, readPosition { 0 }, restartBase { 0 };
    std::atomic<juce::int64> restartRequest { -1 };

    std::atomic<bool> threadShouldExit { false };
    std::thread thread;
    std::mutex producerLock;   // the producer is either the thread or decodeUntil(), never both
};
