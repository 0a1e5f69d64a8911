#pragma once
#include "EngineMovie.h"
#include <juce_core/juce_core.h>
#include <atomic>

class AudioOutput;

/** The next song of a segue, opened and primed on a worker thread while the current song
    plays: its movie, the source and destination movies of the segment engine with the first
    segment appended and the song's mix applied, and a started player that has decoded ahead.
    The output switches to that player by itself; the message thread then takes the movies. */
class SongPreload : private juce::Thread
{
public:
    using Opener = std::function<std::shared_ptr<const MediaSource> (const juce::File&, juce::String& error)>;

    struct Plan
    {
        juce::File movieFile;
        /** The first segment in song seconds for a song of the given length (on the worker, once
            the movie is open); none, or an end of 0, plays the whole song. */
        std::function<std::pair<double, double> (double songSeconds)> firstSegment;
        /** Applied on the worker to the new destination movie before its player exists. */
        std::function<void (EngineMovie&)> applyMix;
        double rate = 1.0, pitchCents = 0.0;
    };

    struct Movies
    {
        std::unique_ptr<EngineMovie> song, source, destination;
        juce::int64 firstIn = 0;   ///< source start of the first segment, in samples
        double firstEnd = 0;       ///< its end in song seconds
    };

    /** Starts the worker at once. output nullptr: an offline player (tests). */
    SongPreload (Opener opener, AudioOutput* output, Plan plan);
    ~SongPreload() override;

    bool isReady() const noexcept { return ready.load(); }
    bool hasFailed() const noexcept { return failed.load(); }
    juce::String getError() const;
    /** From the start to ready: opening, building and decoding ahead. */
    double getPreloadMs() const noexcept { return preloadMs.load(); }

    /** The primed player (ready only). */
    MoviePlayer& getPlayer();
    const Plan& getPlan() const { return plan; }

    /** The movies, ready only; afterwards this holds none. */
    Movies takeMovies();

    /** Samples decoded ahead before the preload counts as ready: a second, or less for a shorter segment. */
    static juce::int64 primeSamples (double sampleRate, juce::int64 segmentLength);

private:
    void run() override;
    bool build (juce::String& error);

    Opener opener;
    AudioOutput* output;
    Plan plan;
    Movies movies;
    std::atomic<bool> ready { false }, failed { false };
    std::atomic<double> preloadMs { 0 };
    juce::String error;   // written by the worker before failed is set
};
