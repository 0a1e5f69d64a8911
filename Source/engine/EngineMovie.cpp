/*
 * Keeps a movie's edit list and settings on the message thread and mirrors each change into the
 * player once there is one. preparePlayer makes the player lazily, offline when no output is set,
 * and gives it the current edits and all settings; getPlayer also hands it to the output. Setters
 * store the value first and forward it only when a player exists, so settings made before play are
 * kept. Track indices are 1-based: tracks[i - 1] holds track i.
 */
#include "EngineMovie.h"
#include "AudioOutput.h"

EngineMovie::EngineMovie (std::shared_ptr<const MediaSource> m, bool wholeMedia)
    : media (std::move (m)), tracks ((size_t) media->getNumTracks())
{
    // The whole media is one segment mapping media 0 .. length to destination 0; otherwise the
    // list starts empty, with duration 0.
    if (wholeMedia)
        edits = EditList().withInsert (0, media->getLengthInSamples(), 0);
}

EngineMovie::~EngineMovie()
{
    // The output gets the player back before the unique_ptr destroys it, so it keeps no pointer to
    // a deleted player.
    if (output != nullptr && player != nullptr)
        output->releasePlayer (player.get());
}

void EngineMovie::insertSegment (const EngineMovie& source, juce::int64 srcIn, juce::int64 srcDuration, juce::int64 dstIn)
{
    // Source edits are in the same media's time units; composing through them needs the same
    // media.
    jassert (source.media == media);
    // Edit lists are values: the new list replaces the old one and goes to the player whole.
    edits = edits.withInsertFrom (source.edits, srcIn, srcDuration, dstIn);
    if (player != nullptr)
        player->setEditList (edits);
}

void EngineMovie::deleteSegment (juce::int64 start, juce::int64 duration)
{
    edits = edits.withDelete (start, duration);
    if (player != nullptr)
        player->setEditList (edits);
}

//==============================================================================
void EngineMovie::setOutput (AudioOutput* newOutput)
{
    // The old player leaves the old output and is dropped; the next getPlayer builds one whose
    // mode matches the new output.
    if (output != nullptr && player != nullptr)
        output->releasePlayer (player.get());
    player.reset();
    output = newOutput;
}

MoviePlayer& EngineMovie::getPlayer()
{
    if (player == nullptr)
    {
        preparePlayer();
        if (output != nullptr)
            output->setPlayer (player.get());
    }
    return *player;
}

MoviePlayer& EngineMovie::preparePlayer()
{
    if (player == nullptr)
    {
        // The mode is fixed at creation by whether an output is set.
        player = std::make_unique<MoviePlayer> (media, output != nullptr ? MoviePlayer::Mode::realTime
                                                                         : MoviePlayer::Mode::offline);
        player->setEditList (edits);
        pushSettingsToPlayer();
    }
    return *player;
}

void EngineMovie::pushSettingsToPlayer()
{
    player->setMovieVolume (volume);
    // Every pair index from monitorPair through maxPairs, which the array's maxPairs + 1 entries
    // cover.
    for (int pair = OutputPairs::monitorPair; pair <= OutputPairs::maxPairs; ++pair)
        player->setPairVolume (pair, pairVolumes[(size_t) pair]);
    player->setRate (rate);
    player->setPitch (pitch);
    for (int i = 1; i <= (int) tracks.size(); ++i)
        pushTrackToPlayer (i);
}

void EngineMovie::pushTrackToPlayer (int index)
{
    const auto& t = tracks[(size_t) index - 1];
    player->setTrackEnabled (index, t.enabled);
    player->setTrackVolume (index, t.volume);
    player->setTrackBalance (index, t.balance);
    player->setTrackOutputs (index, t.outputs);
}

juce::int64 EngineMovie::getTime() const
{
    return player != nullptr ? player->getPosition() : 0;
}

void EngineMovie::setTime (juce::int64 t)
{
    // Clamped to 0 .. duration; makes a player if there is none.
    getPlayer().setPosition (juce::jlimit ((juce::int64) 0, getDuration(), t));
}

void EngineMovie::start()  { getPlayer().start(); }
void EngineMovie::stop()   { if (player != nullptr) player->stop(); }

double EngineMovie::getRate() const
{
    // The stored rate outlives a stop and is reported only while playing.
    return player != nullptr && player->isPlaying() ? rate : 0.0;
}

void EngineMovie::setRate (double newRate)
{
    // Zero stops but keeps the previous rate, so a later start plays at it again.
    if (newRate == 0.0)
    {
        stop();
        return;
    }
    rate = newRate;
    getPlayer().setRate (rate);
    start();
}

void EngineMovie::setPitch (double cents)
{
    pitch = cents;
    if (player != nullptr)
        player->setPitch (cents);
}

void EngineMovie::setVolume (int volume88)
{
    volume = volume88;
    if (player != nullptr)
        player->setMovieVolume (volume);
}

std::array<int, OutputPairs::maxPairs + 1> EngineMovie::unityPairVolumes()
{
    std::array<int, OutputPairs::maxPairs + 1> volumes;
    // 256 is unity in 8.8 units.
    volumes.fill (256);
    return volumes;
}

int EngineMovie::getPairVolume (int pair) const
{
    if (pair == OutputPairs::mainPair)
        return volume;
    // Main is the movie volume; any other index outside the pairs reads as 0.
    return pair > OutputPairs::mainPair && pair <= OutputPairs::maxPairs ? pairVolumes[(size_t) pair] : 0;
}

void EngineMovie::setPairVolume (int pair, int volume88)
{
    // Main and out-of-range pairs are ignored; Main is set through setVolume.
    if (pair <= OutputPairs::mainPair || pair > OutputPairs::maxPairs)
        return;
    pairVolumes[(size_t) pair] = volume88;
    if (player != nullptr)
        player->setPairVolume (pair, volume88);
}

//==============================================================================
EngineMovie::TrackSettings EngineMovie::getTrackSettings (int index) const
{
    return hasTrack (index) ? tracks[(size_t) index - 1] : TrackSettings {};
}

void EngineMovie::changeTrack (int index, const std::function<void (TrackSettings&)>& change)
{
    if (! hasTrack (index))
        return;
    // A missing track index is silently ignored.
    change (tracks[(size_t) index - 1]);
    if (player != nullptr)
        pushTrackToPlayer (index);
}

void EngineMovie::setTrackEnabled (int index, bool enabled)  { changeTrack (index, [=] (TrackSettings& t) { t.enabled = enabled; }); }
void EngineMovie::setTrackVolume (int index, int volume88)   { changeTrack (index, [=] (TrackSettings& t) { t.volume = volume88; }); }
void EngineMovie::setTrackBalance (int index, int balance)   { changeTrack (index, [=] (TrackSettings& t) { t.balance = balance; }); }
void EngineMovie::setTrackOutputs (int index, OutputPairs pairs) { changeTrack (index, [=] (TrackSettings& t) { t.outputs = pairs; }); }

void EngineMovie::copySettingsFrom (const EngineMovie& other)
{
    volume = other.volume;
    pairVolumes = other.pairVolumes;
    rate = other.rate;
    pitch = other.pitch;
    // Only tracks both movies have are copied; extra tracks keep their own settings.
    for (int i = 1; i <= juce::jmin (getTrackCount(), other.getTrackCount()); ++i)
        tracks[(size_t) i - 1] = other.tracks[(size_t) i - 1];
    if (player != nullptr)
        pushSettingsToPlayer();
}
