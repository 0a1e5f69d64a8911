#pragma once
#include "EditList.h"
#include "MediaSource.h"
#include "OutputPairs.h"
#include "SegmentStreamer.h"
#include "TimeStretcher.h"
#include <array>
#include <atomic>

/** Plays one movie (a song's media seen through an edit list) into the output pairs
    its tracks are routed to: Main (1/2) always, every other pair while a track uses it.

    The single render path of the program: the audio device, the fallback clock,
    offline rendering and the tests all call render(). Every setter is safe from
    the message thread while render() runs on another; render() never locks,
    allocates or touches a file. */
class MoviePlayer
{
public:
    static constexpr int maxTracks = 50;
    static constexpr int maxBlockSize = 8192;

    enum class Mode { realTime, offline };

    MoviePlayer (std::shared_ptr<const MediaSource> media, Mode mode);
    ~MoviePlayer();

    //==============================================================================
    /** The edit list to play; the play head stays where it is. */
    void setEditList (const EditList& edits);
    juce::int64 getDuration() const noexcept { return duration.load(); }

    void start() noexcept  { playing = true; }
    void stop() noexcept   { playing = false; }
    bool isPlaying() const noexcept { return playing.load(); }

    /** The destination position being heard (latency of the stretcher compensated). */
    juce::int64 getPosition() const noexcept { return heardPosition.load(); }
    /** Moves the play head (takes effect at the next block). */
    void setPosition (juce::int64 pos) noexcept;

    void setRate (double rate) noexcept     { playRate = (float) rate; }
    double getRate() const noexcept         { return playRate.load(); }
    void setPitch (double cents) noexcept   { pitchCents = (float) cents; }
    double getPitch() const noexcept        { return pitchCents.load(); }

    /** Movie and track volumes in 8.8 units (256 = unity); balance -128 (left) .. 128 (right). */
    void setMovieVolume (int volume) noexcept { movieVolume = volume; }
    int getMovieVolume() const noexcept       { return movieVolume.load(); }
    void setTrackVolume (int track, int volume) noexcept;
    int getTrackVolume (int track) const noexcept;
    void setTrackEnabled (int track, bool enabled) noexcept;
    bool isTrackEnabled (int track) const noexcept;
    void setTrackBalance (int track, int balance) noexcept;
    int getTrackBalance (int track) const noexcept;

    /** The output pairs of a track (Main by default). Message thread: a pair used for the
        first time gets its stretcher here, never on the render thread. */
    void setTrackOutputs (int track, OutputPairs pairs);
    OutputPairs getTrackOutputs (int track) const noexcept;
    /** Every pair some track is routed to. */
    OutputPairs getUsedOutputs() const noexcept;
    /** The level of a pair other than Main in 8.8 units (Main's is the movie volume). */
    void setPairVolume (int pair, int volume) noexcept;
    int getPairVolume (int pair) const noexcept;

    /** Peak since the last call: linear, and in dB (-100 for silence). False for a bad index. */
    bool getTrackLevels (int track, float& linear, float& decibels) noexcept;

    /** Arms a one-shot notice for when the heard position passes dstTime going forward. */
    void setTimeCallback (juce::int64 dstTime) noexcept { callbackTime = dstTime; callbackFired = false; }
    void cancelTimeCallback() noexcept                  { callbackTime = -1; }
    /** True once after the armed time was passed (poll from the message thread). */
    bool takeTimeCallbackFired() noexcept               { return callbackFired.exchange (false); }

    /** Render thread: where the movie's material ended within the last rendered block (its
        sample index, 0 when it had ended before the block), or -1 when the block was material
        to its end. With tempo or pitch the stretcher's tail counts up to the end. */
    int getMaterialEndInLastBlock() const noexcept { return materialEnd; }

    /** Samples decoded ahead of the heard position: how far playing could go now (any thread). */
    juce::int64 getBufferedAhead() const noexcept { return streamer.available (heardPosition.load()); }

    /** Blocks that could not be filled in time (real-time mode). */
    int getUnderruns() const noexcept { return underruns.load(); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumTracks() const noexcept { return numTracks; }

    //==============================================================================
    /** Renders numSamples (at most maxBlockSize) of Main with every other pair mixed into
        it: what a device of two outputs plays. */
    void render (float* left, float* right, int numSamples) noexcept;

    /** Renders numSamples (at most maxBlockSize) into numOutputs channels, pair p on
        channels 2p-2 and 2p-1; pairs no track uses are silent, and a pair beyond the
        channels given is heard on Main. */
    void render (float* const* outputs, int numOutputs, int numSamples) noexcept;

private:
    struct TrackMix
    {
        std::atomic<int> volume { 256 };
        std::atomic<bool> enabled { true };
        std::atomic<int> balance { 0 };
        std::atomic<float> peak { 0 };
        std::atomic<juce::uint32> outputs { OutputPairs::main().bits() };
        float lastLeftGain = -1, lastRightGain = -1;   // render thread only; -1 until the first block
    };

    bool validTrack (int track) const noexcept { return track >= 1 && track <= numTracks; }
    void applyPendingSeek() noexcept;
    void moveTo (juce::int64 pos) noexcept;
    OutputPairs pairsInUse (int devicePairs) const noexcept;
    void assignSlots (OutputPairs inUse) noexcept;
    double mixBlock (float* const* slots, int numChannels, int numSamples) noexcept;
    void addTrack (int track, float* const* slots, int numSamples) noexcept;
    void renderSlots (float* const* slots, int numChannels, int numSamples, OutputPairs inUse) noexcept;
    void applyPairGains (float* const* slots, int numSamples) noexcept;
    void notifyTimeCallback (juce::int64 heard) noexcept;
    int endOfMaterial (double heardBefore, juce::int64 heardAfter, double rate, int numSamples) const noexcept;

    std::shared_ptr<const MediaSource> media;
    const Mode mode;
    const double sampleRate;
    const int numTracks;
    SegmentStreamer streamer;
    TimeStretcher stretcher;
    TimeStretcher::MixSource mixSource;
    std::array<TrackMix, maxTracks + 1> tracks;

    std::atomic<juce::int64> duration { 0 }, heardPosition { 0 }, seekRequest { -1 };
    std::atomic<bool> playing { false };
    std::atomic<float> playRate { 1.0f }, pitchCents { 0.0f };
    std::atomic<int> movieVolume { 256 };
    std::array<std::atomic<int>, OutputPairs::maxPairs + 1> pairVolumes {};   // pair 2 up; set to unity at start
    std::atomic<juce::int64> callbackTime { -1 };
    std::atomic<bool> callbackFired { false };
    std::atomic<int> underruns { 0 };

    // Render thread only.
    juce::int64 playHead = 0;
    bool stretching = false;
    bool waitingForData = true;
    float appliedRate = 1.0f, appliedPitch = 0.0f;
    std::array<float, OutputPairs::maxPairs + 1> lastPairGains {};   // -1 until the pair's first block
    OutputPairs stretchPairs;                                       // the pairs the stretchers were started on
    // The pairs of this block, in order, each with its place among the rendered channels.
    int numSlots = 1;
    std::array<int, OutputPairs::maxPairs> slotPairs {};
    std::array<int, OutputPairs::maxPairs + 1> slotOfPair {};
    int devicePairs = 1;
    int materialEnd = -1;
};
