/*
 * Plays a song through a segment engine. The loaded song (controlMovie) is copied whole into the
 * source movie. Requested time ranges of the source are then appended one after another to the
 * destination movie, which is what the output plays. Most playback and mix calls act on
 * activeMovie: the destination when it exists, otherwise the song. Destination, source and the
 * track mute tables live in the shared movieEngine state. A 10 ms timer polls the destination's
 * player and runs AtTimeCallback5 for the pending repeated request.
 */
#include "QuickTimeMovieComponent.h"
#include "base/PlayerLog.h"
#include "engine/AudioOutput.h"

QuickTimeMovieComponent::QuickTimeMovieComponent (MediaOpener opener, AudioOutput* audioOutput)
    : mediaOpener (std::move (opener)), output (audioOutput)
{
    // Polls for fired time callbacks for the component's whole lifetime.
    startTimer (10);
}

QuickTimeMovieComponent::~QuickTimeMovieComponent()
{
    // The timer stops first so no poll touches a movie being destroyed. The destination goes, then
    // the source its segments came from, then the song.
    stopTimer();
    auto& e = movieEngine();
    e.gDestMovie.reset();
    e.gSrcMovie.reset();
    controlMovie.reset();
}

EngineMovie* QuickTimeMovieComponent::activeMovie() const
{
    auto& e = movieEngine();
    return e.gDestMovie != nullptr ? e.gDestMovie.get() : controlMovie.get();
}

//==============================================================================
bool QuickTimeMovieComponent::loadMovie (const juce::File& file, bool)
{
    auto& e = movieEngine();
    // Cleared before opening, so a failed open leaves no file recorded and no pending callback.
    loadedFile = juce::File();
    e.gLastInsertedSrcIn = -1;
    e.gSegmentCallback = nullptr;
    metering = false;

    juce::String error;
    auto media = mediaOpener != nullptr ? mediaOpener (file, error) : nullptr;
    if (media == nullptr)
    {
        plog ("loadMovie failed: " + error);
        // On failure the previous song stays loaded, so the result says whether any song is
        // loaded, not whether this file opened.
        return hasMovie();
    }

    // The loaded song never plays itself while the segment engine is in use; a new one replaces it.
    e.gDestMovie.reset();
    e.gSrcMovie.reset();
    e.gStartCalled = false;
    controlMovie = std::make_unique<EngineMovie> (media, true);
    controlMovie->setOutput (output);
    loadedFile = file;
    return hasMovie();
}

void QuickTimeMovieComponent::adoptPlayingSong (SongPreload::Movies movies, const juce::File& file,
                                                const std::vector<std::pair<int, float>>& silenced)
{
    auto& e = movieEngine();
    e.resetTrackTables();
    for (const auto& [track, volume] : silenced)
    {
        // Track numbers start at 1. Index 0 and anything at or past maxTrackIndex are dropped so
        // the tables are never overrun.
        if (track < 1 || track >= MovieEngineState::maxTrackIndex)
            continue;
        e.gTrackAudible[(size_t) track] = false;
        e.gTrackSavedVolume[(size_t) track] = volume;
    }

    // The output already renders the new destination: the old movies' players are no longer in use.
    e.gDestMovie = std::move (movies.destination);
    e.gSrcMovie = std::move (movies.source);
    controlMovie = std::move (movies.song);
    loadedFile = file;
    // Marked started so a later startUsingSegMovie without a request keeps the adopted movies
    // instead of rebuilding.
    e.gStartCalled = true;
    e.gSegmentCallback = nullptr;
    e.movieTimeScale = controlMovie->getTimeScale();
    e.gCurLengApparent = movies.firstEnd;
    // Recorded so that a next append from this same start counts as a repetition and arms the time
    // callback.
    e.gLastInsertedSrcIn = (int) movies.firstIn;
}

void QuickTimeMovieComponent::closeMovie()
{
    auto& e = movieEngine();
    stop();
    loadedFile = juce::File();
    if (controlMovie != nullptr)
    {
        // The flag is lowered only around enableAllTracks. That call disables every track of the
        // destination and source when a destination exists, otherwise of the song, and the flag
        // then returns to true.
        e.gEnableTracks = false;
        enableAllTracks();
        e.gEnableTracks = true;
    }
    controlMovie.reset();
    if (e.gDestMovie != nullptr)
        resetgDest (1);
    e.gLastInsertedSrcIn = -1;
}

EngineMovie* QuickTimeMovieComponent::serviceMovie()
{
    // A fired callback is handled before the movie is handed out, so the caller sees its effects.
    deliverTimeCallbacks();
    return activeMovie();
}

void QuickTimeMovieComponent::play()
{
    if (auto* movie = activeMovie())
        movie->start();
}

void QuickTimeMovieComponent::stop()
{
    if (auto* movie = activeMovie())
        movie->stop();
}

bool QuickTimeMovieComponent::isPlaying() const
{
    auto* movie = activeMovie();
    return movie != nullptr && movie->getRate() != 0.0;
}

//==============================================================================
double QuickTimeMovieComponent::getMovieDuration (int posType) const
{
    auto& e = movieEngine();
    // posType 0 gives the song length, 1 the apparent length, and any other value the destination
    // length, all in seconds.
    if (posType == 0)
        return controlMovie != nullptr ? (double) controlMovie->getDuration() / controlMovie->getTimeScale() : 0.0;
    if (posType == 1)
        return e.gCurLengApparent;
    return e.gDestMovie != nullptr ? (double) e.gDestMovie->getDuration() / e.gDestMovie->getTimeScale() : 0.0;
}

double QuickTimeMovieComponent::getPosition (int posType)
{
    auto& e = movieEngine();
    // posType 3 resets the apparent length and position instead of reading a time.
    if (posType == 3)
    {
        e.gCurLengApparent = 0;
        e.gApparentPos = 0;
        return 0;
    }

    auto* movie = activeMovie();
    if (movie == nullptr)
        return -1;

    const auto t = movie->getTime();
    // A time of 0 reads as -1, the same as having no movie.
    if (t <= 0)
        return -1;

    const double scale = movie->getTimeScale();
    e.gCurLenReal = (double) movie->getDuration() / scale;
    const double position = (double) t / scale;
    if (posType != 2)
        return position;

    // Counts back from the apparent end. With apparent length 30, destination length 50 and
    // position 45, the apparent position is 25.
    e.gApparentPos = e.gCurLengApparent + position - e.gCurLenReal;
    return e.gApparentPos;
}

void QuickTimeMovieComponent::setPosition (int posType, double seconds)
{
    if (posType == 1)
    {
        // Only records the apparent position; nothing seeks.
        movieEngine().gApparentPos = seconds;
        return;
    }
    if (auto* movie = activeMovie())
        movie->setTime ((juce::int64) (seconds * movie->getTimeScale()));
}

double QuickTimeMovieComponent::getTimeFromEnd() const
{
    auto* movie = activeMovie();
    if (movie == nullptr)
        return -1;
    const auto t = movie->getTime();
    const auto d = movie->getDuration();
    // Returns -1 at time 0 or on an empty movie.
    if (t == 0 || d == 0)
        return -1;
    return (double) ((d - t) / movie->getTimeScale());
}

//==============================================================================
void QuickTimeMovieComponent::setMovieVolume (float volume)
{
    if (auto* movie = activeMovie())
        movie->setVolume ((int) (volume * 256.0f));
}

float QuickTimeMovieComponent::getMovieVolume() const
{
    auto& e = movieEngine();
    if (e.gDestMovie != nullptr)
        return (float) e.gDestMovie->getVolume() / 256.0f;
    // With only a source and no destination, the reported volume is 0.
    if (e.gSrcMovie != nullptr)
        return 0.0f;
    return controlMovie != nullptr ? (float) controlMovie->getVolume() / 256.0f : 0.0f;
}

void QuickTimeMovieComponent::avControlSetRate (float rate)
{
    auto* movie = activeMovie();
    if (movie == nullptr)
        return;
    // If the movie was stopped, stop is called after setRate so changing the rate leaves it
    // stopped.
    const bool wasPlaying = movie->getRate() != 0.0;
    movie->setRate (rate);
    if (! wasPlaying)
        movie->stop();
}

void QuickTimeMovieComponent::avControlSetPitch (float cents)
{
    if (auto* movie = activeMovie())
    {
        plog ("avControlSetPitch old = " + juce::String (movie->getPitch()));
        movie->setPitch (cents);
        plog ("avControlSetPitch new = " + juce::String (movie->getPitch()));
    }
}

//==============================================================================
void QuickTimeMovieComponent::enableTrack (int index, bool enable)
{
    auto& e = movieEngine();
    auto* movie = activeMovie();
    if (movie == nullptr || ! movie->hasTrack (index) || index >= MovieEngineState::maxTrackIndex)
        return;

    // Mute by volume, never by the enabled flag, so that appended material keeps the mix.
    if (! enable && e.gTrackAudible[(size_t) index])
    {
        // The volume is saved only on the audible-to-muted step, so muting twice never overwrites
        // the saved value with 0.
        e.gTrackSavedVolume[(size_t) index] = (float) movie->getTrackSettings (index).volume;
        movie->setTrackVolume (index, 0);
        e.gTrackAudible[(size_t) index] = false;
    }
    else if (enable && ! e.gTrackAudible[(size_t) index])
    {
        // Unmuting restores the saved volume once; unmuting an audible track changes nothing.
        movie->setTrackVolume (index, (int) e.gTrackSavedVolume[(size_t) index]);
        e.gTrackAudible[(size_t) index] = true;
    }
}

void QuickTimeMovieComponent::enableAllTracks()
{
    auto& e = movieEngine();
    auto enableIn = [&] (EngineMovie* movie)
    {
        if (movie != nullptr)
            for (int i = 1; i <= movie->getTrackCount(); ++i)
                movie->setTrackEnabled (i, e.gEnableTracks);
    };

    // Once a destination exists, the song itself is left untouched.
    if (e.gDestMovie != nullptr)
    {
        enableIn (e.gDestMovie.get());
        enableIn (e.gSrcMovie.get());
    }
    else
    {
        enableIn (controlMovie.get());
    }
}

void QuickTimeMovieComponent::setTrackVolume (int index, float volume)
{
    auto& e = movieEngine();
    if (index < 1 || index >= MovieEngineState::maxTrackIndex)
        return;
    // Truncates toward zero and keeps the low 16 bits as a signed value: 300.7 gives 300.
    const int volume88 = (int) (juce::int16) (int) volume;
    // A muted track only updates the volume it will come back at; the movies keep 0.
    if (! e.gTrackAudible[(size_t) index])
    {
        e.gTrackSavedVolume[(size_t) index] = (float) volume88;
        return;
    }
    // Applied to the destination and the song, not to the source.
    if (e.gDestMovie != nullptr)
        e.gDestMovie->setTrackVolume (index, volume88);
    if (controlMovie != nullptr)
        controlMovie->setTrackVolume (index, volume88);
}

void QuickTimeMovieComponent::setTrackOutputs (int index, OutputPairs pairs)
{
    // Goes to the destination and the song, each only if it has that track.
    for (auto* movie : { movieEngine().gDestMovie.get(), controlMovie.get() })
        if (movie != nullptr && movie->hasTrack (index))
            movie->setTrackOutputs (index, pairs);
}

void QuickTimeMovieComponent::setTrackBalance (int index, int balance)
{
    if (auto* movie = activeMovie())
        movie->setTrackBalance (index, balance);
}

juce::String QuickTimeMovieComponent::getTrackName (int index) const
{
    if (controlMovie == nullptr || ! controlMovie->hasTrack (index))
        return "-blank-";
    // Names are cut to 255 characters and trimmed. An empty result reads "Unnamed", and a missing
    // track reads "-blank-".
    auto name = controlMovie->getTrackName (index).substring (0, 255).trim();
    return name.isEmpty() ? juce::String ("Unnamed") : name;
}

void QuickTimeMovieComponent::enableTrackLevelMetering()
{
    // Metering needs a destination. loadMovie turns it off, so it must be turned on again after
    // each load.
    metering = movieEngine().gDestMovie != nullptr;
}

void QuickTimeMovieComponent::getTrackLevels (int index, float& first, float& second)
{
    auto& e = movieEngine();
    if (! metering || e.gDestMovie == nullptr || ! e.gDestMovie->hasPlayer())
        return;
    float linear = 0, decibels = 0;
    // The outputs are left untouched when the player has no levels for the track.
    if (e.gDestMovie->getPlayer().getTrackLevels (index, linear, decibels))
    {
        first = linear;
        second = decibels;
    }
}

int QuickTimeMovieComponent::copyAllMovieSettings (const EngineMovie& source, EngineMovie& destination)
{
    destination.copySettingsFrom (source);
    // Always returns 0.
    return 0;
}

void QuickTimeMovieComponent::setPlayBackMethod()
{
    segmentMethod = true;
}

//==============================================================================
std::unique_ptr<EngineMovie> QuickTimeMovieComponent::newEmptyMovieLike (const EngineMovie& song) const
{
    // An empty movie on the song's media, carrying the song's settings.
    auto movie = std::make_unique<EngineMovie> (song.getMedia(), false);
    copyAllMovieSettings (song, *movie);
    return movie;
}

void QuickTimeMovieComponent::startUsingSegMovie (SegmentParams* request)
{
    auto& e = movieEngine();
    // With a request but no destination, the engine is initialised and the request is not
    // appended.
    if (request == nullptr || e.gDestMovie == nullptr)
        initialiseSegmentEngine();
    else
        appendSegment (*request);
}

void QuickTimeMovieComponent::initialiseSegmentEngine()
{
    auto& e = movieEngine();
    e.resetTrackTables();

    // Without a song, the destination is emptied and the started flag cleared, so the next call
    // rebuilds.
    if (controlMovie == nullptr)
    {
        plog ("startUsingSegMovie state 1");
        if (e.gDestMovie != nullptr)
            resetgDest (3);
        e.gStartCalled = false;
        return;
    }
    // Already started: returning keeps the existing destination chain.
    if (e.gStartCalled)
    {
        plog ("startUsingSegMovie state 2");
        return;
    }

    plog ("startUsingSegMovie state 2a");
    e.gStartCalled = true;
    // Tracks that are not sound never reach the media: the song reader lists sound tracks only.
    controlMovie->stop();
    e.gDestMovie = newEmptyMovieLike (*controlMovie);
    e.gDestMovie->setOutput (output);
    e.gSrcMovie = newEmptyMovieLike (*controlMovie);
    // The source holds the whole song at offset 0, so source times equal song times.
    e.gSrcMovie->insertSegment (*controlMovie, 0, controlMovie->getDuration(), 0);
    enableAllTracks();
}

void QuickTimeMovieComponent::appendSegment (SegmentParams& request)
{
    auto& e = movieEngine();
    // A no-op until initialiseSegmentEngine has built the source.
    if (controlMovie == nullptr || e.gSrcMovie == nullptr)
        return;

    e.movieTimeScale = controlMovie->getTimeScale();
    // Seconds to time units: sTime 12.5 and eTime 20 at scale 600 give start 7500, end 12000 and
    // srcDuration 4500.
    const float start = request.sTime * (float) e.movieTimeScale;
    const float end = request.eTime * (float) e.movieTimeScale;
    // Set before the end check below, so even a skipped append updates the apparent length.
    e.gCurLengApparent = request.eTime;

    const int srcIn = (int) start;
    auto srcDuration = (juce::int64) (end - start);
    // Each segment goes at the current end of the destination.
    const auto dstIn = e.gDestMovie->getDuration();

    if (end <= 0.1f)
        return;

    // The mix lives on the destination's tracks and applies to appended material: no settings copy needed.
    if (request.mov == -1)
        srcDuration = 0;

    e.gDestMovie->insertSegment (*e.gSrcMovie, srcIn, srcDuration, dstIn);
    plog ("startUsingSegMovie state 4 srcIn = " + juce::String (srcIn) + " srcDuration = " + juce::String (srcDuration));

    // The same start as the previous append counts as a repetition. It arms the player's time
    // callback, keeping a pointer to the request, so the request must outlive the callback.
    if (srcIn == e.gLastInsertedSrcIn)
    {
        e.gSegmentCallback = &request;
        e.gDestMovie->getPlayer().setTimeCallback ((juce::int64) end);
    }
    e.gLastInsertedSrcIn = srcIn;
}

void QuickTimeMovieComponent::AtTimeCallback5 (SegmentParams& request)
{
    auto& e = movieEngine();
    e.gCurLengApparent = request.eTime;
    if (e.gDestMovie != nullptr)
        e.movieTimeScale = e.gDestMovie->getTimeScale();
    // Resets the request's loop references to -1 and false, cancels the player's callback, and
    // drops the pending pointer so each arming fires once.
    request.loopIndexRef = -1;
    request.loopFlagRef = false;
    if (e.gDestMovie != nullptr && e.gDestMovie->hasPlayer())
        e.gDestMovie->getPlayer().cancelTimeCallback();
    e.gSegmentCallback = nullptr;
}

void QuickTimeMovieComponent::deliverTimeCallbacks()
{
    auto& e = movieEngine();
    if (e.gSegmentCallback == nullptr || e.gDestMovie == nullptr || ! e.gDestMovie->hasPlayer())
        return;
    // Runs the callback only when the player reports it fired; with nothing pending the player is
    // not asked.
    if (e.gDestMovie->getPlayer().takeTimeCallbackFired())
        AtTimeCallback5 (*e.gSegmentCallback);
}

void QuickTimeMovieComponent::stopUsingSegMovie()
{
    auto& e = movieEngine();
    if (e.gDestMovie == nullptr)
        return;
    // Only the destination goes; the source stays. Clearing gStartCalled lets the next
    // initialisation rebuild both.
    e.gDestMovie.reset();
    e.gSegmentCallback = nullptr;
    e.gLastInsertedSrcIn = -1;
    e.gStartCalled = false;
}

void QuickTimeMovieComponent::resetgDest (int reason)
{
    auto& e = movieEngine();
    plog ("resetgDest " + juce::String (reason));
    if (e.gDestMovie != nullptr)
        e.gDestMovie->deleteSegment (0, e.gDestMovie->getDuration());
}

void QuickTimeMovieComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
