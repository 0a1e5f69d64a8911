/*
 * Polls in the background: each period it takes the message-manager lock, and while a song is
 * loaded it stores the player's position in gPlayPosition and hands it to onPosition.
 */
#include "TuneJumpThread3.h"
#include "PlayerState.h"
#include "QuickTimeMovieComponent.h"

TuneJumpThread3::TuneJumpThread3 (QuickTimeMovieComponent& p, std::function<void (double)> callback)
    : juce::Thread ("TuneJumpThread3"), player (p), onPosition (std::move (callback))
{
}

TuneJumpThread3::~TuneJumpThread3()
{
    stopThread (1000);
}

void TuneJumpThread3::run()
{
    while (! threadShouldExit())
    {
        // stopThread wakes this wait, so a stop need not wait out the whole period.
        wait (periodMs);
        const juce::MessageManagerLock lock (this);
        // The lock is refused once the thread is asked to exit, and then the loop ends.
        if (! lock.lockWasGained())
            return;
        if (! playerState().gSongLoaded || ! player.hasMovie())
            continue;
        const double position = player.getPosition (2);
        playerState().gPlayPosition = position;
        if (onPosition)
            onPosition (position);
    }
}
