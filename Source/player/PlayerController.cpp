/*
 * Builds the player's parts and drives them from two timers. The task timer ticks the navigator
 * every 100 ms, and the check timer runs the engine check, which on success sets engineReady and
 * otherwise reports what is missing through onEngineMissing.
 */
#include "PlayerController.h"
#include "MovieEngineCheck.h"
#include "PlayerState.h"
#include "QuickTimeMovieComponent.h"
#include "online/UserState.h"

// Members are built in declaration order, so the request exists before the navigator and transport
// are given it.
PlayerController::PlayerController (QuickTimeMovieComponent& player, SectionModelData& sections, TransportHost& host)
    : request (playerState().gLoopCurSectionSet, playerState().gLoopSectionIndex),
      navigator (player, sections, request),
      rateAndPitch (&player),
      transport (player, sections, navigator, rateAndPitch, request, host)
{
    taskTimer.onTick = [this] { navigator.taskTimerTick(); };
    qtCheckTimer.onTick = [this] { checkEngine(); };
}

PlayerController::~PlayerController()
{
    // Stopped before any member is destroyed, so no tick can reach the navigator or the check
    // mid-teardown.
    taskTimer.stopTimer();
    qtCheckTimer.stopTimer();
}

void PlayerController::startTimers()
{
    taskTimer.startTimer (100);
    qtCheckTimer.startTimer (500);
}

void PlayerController::checkEngine()
{
    // While an alert shows, the timer keeps running and retries 500 ms later.
    if (userState().gShowingAlert)
        return;
    // Stopped before checking, so once past the alert test the check runs at most once per
    // startTimers.
    qtCheckTimer.stopTimer();

    auto& engine = movieEngine();
    if (engine.engineReady)
        return;

    const auto missing = MovieEngineCheck::findMissingParts();
    engine.engineReady = missing.isEmpty();
    if (! engine.engineReady && onEngineMissing)
        onEngineMissing (missing);
}
