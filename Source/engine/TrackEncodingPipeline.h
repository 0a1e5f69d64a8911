#pragma once
#include "AudioSampleSource.h"
#include "BuildProgress.h"
#include "TrackEncoder.h"
#include <condition_variable>
#include <juce_audio_basics/juce_audio_basics.h>
#include <mutex>
#include <thread>

/** Encodes many tracks on several worker threads while the calling thread writes
    their packets in a fixed order: time slice by time slice, track by track.

    Work units are (slice, track) pairs. A track's slices are encoded one after
    another (its encoder is sequential); a free worker takes the earliest unit whose
    track is not busy, so a worker that the system pauses never holds the other up.
    Workers run at most a few slices ahead of the writer, so memory stays small
    however long the song is, and the movie comes out interleaved. */
class TrackEncodingPipeline
{
public:
    struct Track
    {
        AudioSampleSource* source = nullptr;
        TrackEncoder* encoder = nullptr;
    };

    /** Receives each unit's packets, in order, on the thread that called run(). */
    using PacketWriter = std::function<bool (int trackIndex, TrackEncoder::Packets&, juce::String& error)>;

    TrackEncodingPipeline (std::vector<Track> tracks, int numThreads, int sliceSamples = 16384);
    ~TrackEncodingPipeline();

    /** Encodes every track to its end; false with a reason on failure or cancellation. */
    bool run (const PacketWriter& writer, const BuildProgress& progress, juce::String& error);

private:
    struct Unit
    {
        TrackEncoder::Packets packets;
        bool done = false;
    };

    void workerLoop();
    bool takeUnit (int& unit);
    int earliestReadyUnit() const;
    bool everyUnitTaken() const;
    bool encodeUnit (int unit, TrackEncoder::Packets& out, juce::String& error);
    void stopWithError (const juce::String& error);
    bool waitForUnit (int unit, TrackEncoder::Packets& packets);
    void joinWorkers();

    std::vector<Track> tracks;
    std::vector<juce::AudioBuffer<float>> trackBuffers;
    std::vector<juce::int64> trackLengths;
    int numThreads, sliceSamples, numSlices = 0, totalUnits = 0, windowUnits = 0;

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Unit> slots;               ///< ring of windowUnits units
    std::vector<int> nextSlice;            ///< per track: the next slice to encode
    std::vector<bool> trackBusy;           ///< per track: a worker is encoding it
    int unitsWritten = 0;
    bool stopping = false;
    juce::String failure;
    std::vector<std::thread> workers;
};
