#include "SegueController.h"
#include "MovieEngineState.h"
#include "QuickTimeMovieComponent.h"
#include "base/PlayerLog.h"
#include "engine/AudioOutput.h"

namespace
{
    constexpr double lastSectionTolerance = 0.001;
    constexpr juce::uint32 askInterval = 250;
}

SegueController::SegueController (QuickTimeMovieComponent& p, AudioOutput* o, SectionModelData& s,
                                  SongPreload::Opener op, Host& h)
    : player (p), output (o), sections (s), opener (std::move (op)), host (h)
{
    if (output != nullptr)
        startTimer (10);
}

SegueController::~SegueController()
{
    stopTimer();
    cancel();
}

bool SegueController::songIsPlaying() const
{
    return player.hasMovie() && sections.playState != 0;
}

void SegueController::tick()
{
    if (output == nullptr)
        return;
    if (output->takeSegueDone())
    {
        takeOver();
        return;
    }
    if (preload != nullptr && (! songIsPlaying() || player.getLoadedFile() != preloadFor))
        cancel();   // stopped, reset or another song: the segue is off
    if (! songIsPlaying())
    {
        gaveUpFor = juce::File();   // played again, the song may segue again
        askAgainAt = 0;
        return;
    }

    if (preload == nullptr)
    {
        startPreloadIfWanted();
        return;
    }
    if (preload->hasFailed())
    {
        plog ("segue: the next song could not be prepared (" + preload->getError() + "); the song ends as usual");
        gaveUpFor = preloadFor;
        cancel();
        return;
    }
    if (preload->isReady())
        armWhenLastSectionIsIn();
}

void SegueController::startPreloadIfWanted()
{
    const auto file = player.getLoadedFile();
    const auto now = juce::Time::getMillisecondCounter();
    if (file == gaveUpFor || now < askAgainAt)
        return;
    next = host.nextSongOfSegue();
    if (! next.has_value())
    {
        // A mark set while the song plays still counts; asking reads the set list and a file.
        askAgainAt = now + askInterval;
        return;
    }
    preloadFor = file;
    plog ("segue: preloading " + next->plan.movieFile.getFileName() + " after " + file.getFileName());
    preload = std::make_unique<SongPreload> (opener, output, next->plan);
}

void SegueController::armWhenLastSectionIsIn()
{
    // Armed for the movie's end while it ends with the song's last section; re-armed when it grew
    // (the last section looped), disarmed when something else was appended (a jump back).
    auto& e = movieEngine();
    const bool lastSectionIn = e.gDestMovie != nullptr
                            && e.gCurLengApparent >= player.getMovieDuration (0) - lastSectionTolerance;
    const auto end = lastSectionIn ? e.gDestMovie->getDuration() : (juce::int64) -1;
    if (end == armedAt)
        return;
    if (end >= 0 && armedAt < 0)
        plog ("segue: " + next->plan.movieFile.getFileName() + " ready in " + juce::String (preload->getPreloadMs(), 1)
              + " ms, starts at the end of " + preloadFor.getFileName());
    lastPreloadMs = preload->getPreloadMs();
    output->setNextPlayer (end >= 0 ? &preload->getPlayer() : nullptr, end);
    armedAt = end;
}

bool SegueController::holdsEndOfSong()
{
    if (output != nullptr && output->takeSegueDone())
    {
        takeOver();
        return true;
    }
    if (armedAt >= 0)
        return true;
    if (preload != nullptr)
    {
        plog ("segue: " + next->plan.movieFile.getFileName() + " was not ready at the end of the song; it ends as usual");
        gaveUpFor = preloadFor;
        cancel();
    }
    return false;
}

void SegueController::cancel()
{
    if (preload != nullptr && armedAt >= 0 && output != nullptr)
    {
        output->setNextPlayer (nullptr, -1);
        if (output->takeSegueDone())
        {
            // It switched just now: the next song plays, so it is taken over rather than dropped.
            takeOver();
            return;
        }
    }
    preload.reset();
    next.reset();
    armedAt = -1;
}

void SegueController::takeOver()
{
    if (preload == nullptr || ! next.has_value())
        return;
    auto movies = preload->takeMovies();
    auto song = std::move (*next);
    preload.reset();
    next.reset();
    armedAt = -1;
    gaveUpFor = juce::File();
    plog ("segue: now playing " + song.plan.movieFile.getFileName());
    host.takeOverSegue (std::move (movies), song);
}
