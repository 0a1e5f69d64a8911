/*
 * Constructing a SongPreload starts its worker. run calls build, which opens the movie through the
 * opener and makes the song, source and destination movies. It places the first segment in the
 * destination, applies the mix, pitch and rate, starts the destination's player and waits until
 * enough is decoded ahead. On success run records preloadMs before setting ready. On failure it
 * stores the reason and drops the movies before setting failed, so a reader that sees either flag
 * also sees the state behind it.
 */
#include "SongPreload.h"

SongPreload::SongPreload (Opener o, AudioOutput* out, Plan p)
    : juce::Thread ("segue preload"), opener (std::move (o)), output (out), plan (std::move (p))
{
    startThread();
}

SongPreload::~SongPreload()
{
    // Stopping signals threadShouldExit, which the buffering loop in build polls, so a preload
    // still priming ends with "cancelled"; the wait is at most 4 seconds.
    stopThread (4000);
}

juce::String SongPreload::getError() const
{
    // error is read only once failed is seen, because the worker writes it before setting that
    // flag.
    return failed.load() ? error : juce::String();
}

juce::int64 SongPreload::primeSamples (double sampleRate, juce::int64 segmentLength)
{
    // At 44100 Hz a 3-second segment primes 44100 samples, and a 10000-sample segment primes all
    // 10000.
    return juce::jmin ((juce::int64) sampleRate, segmentLength);
}

MoviePlayer& SongPreload::getPlayer()
{
    jassert (isReady() && movies.destination != nullptr);
    return movies.destination->preparePlayer();
}

SongPreload::Movies SongPreload::takeMovies()
{
    jassert (isReady());
    return std::move (movies);
}

bool SongPreload::build (juce::String& why)
{
    auto media = opener != nullptr ? opener (plan.movieFile, why) : nullptr;
    if (media == nullptr)
        return false;

    // The source movie holds the whole song as one segment, and the destination starts empty with
    // the song's settings; only the song and destination movies get the output.
    movies.song = std::make_unique<EngineMovie> (media, true);
    movies.song->setOutput (output);
    auto emptyLikeSong = [&]
    {
        auto movie = std::make_unique<EngineMovie> (media, false);
        movie->copySettingsFrom (*movies.song);
        return movie;
    };
    movies.source = emptyLikeSong();
    movies.source->insertSegment (*movies.song, 0, movies.song->getDuration(), 0);
    movies.destination = emptyLikeSong();
    movies.destination->setOutput (output);

    // Song seconds to samples as the segment engine converts them.
    const float scale = (float) media->getSampleRate();
    const double songSeconds = (double) movies.song->getDuration() / media->getSampleRate();
    const auto [first, last] = plan.firstSegment != nullptr ? plan.firstSegment (songSeconds) : std::pair<double, double>();
    // The whole song plays when there is no firstSegment or its end is 0 or less; the segment then
    // starts at 0, covers the full duration and ends at songSeconds.
    const bool wholeSong = last <= 0;
    const auto in = wholeSong ? (juce::int64) 0 : (juce::int64) ((float) first * scale);
    const auto length = wholeSong ? movies.song->getDuration()
                                  : (juce::int64) ((float) last * scale - (float) first * scale);
    movies.firstEnd = wholeSong ? songSeconds : last;
    if (length <= 0)
    {
        why = "the song's first section is empty";
        return false;
    }
    movies.destination->insertSegment (*movies.source, in, length, 0);
    movies.firstIn = in;
    if (plan.applyMix != nullptr)
        plan.applyMix (*movies.destination);

    movies.destination->setPitch (plan.pitchCents);
    auto& player = movies.destination->preparePlayer();
    player.setRate (plan.rate);
    player.start();
    const auto wanted = primeSamples (media->getSampleRate(), length);
    // With no output (offline), there is no wait; otherwise the loop polls every 2 ms until the
    // player has buffered the wanted amount.
    while (output != nullptr && player.getBufferedAhead() < wanted)
    {
        if (threadShouldExit())
        {
            why = "cancelled";
            return false;
        }
        wait (2);
    }
    return true;
}

void SongPreload::run()
{
    const double start = juce::Time::getMillisecondCounterHiRes();
    juce::String why;
    if (! build (why))
    {
        error = why;
        movies = {};
        failed = true;
        return;
    }
    preloadMs = juce::Time::getMillisecondCounterHiRes() - start;
    ready = true;
}
