/*
 * Collects the state on a 100 ms timer and after commands, and passes it on only when its JSON
 * differs from the last JSON sent.
 */
#include "StageStatePublisher.h"

StageStatePublisher::StageStatePublisher (Collect c, Outlet o) : collect (std::move (c)), outlet (std::move (o))
{
}

void StageStatePublisher::setActive (bool active)
{
    // A repeated call with the same state does nothing and leaves the timer's phase alone.
    if (active == isTimerRunning())
        return;
    if (! active)
    {
        stopTimer();
        return;
    }
    lastJson.clear();   // whoever listens now gets the state at once
    sendIfChanged();
    startTimer (intervalMs);
}

StageStatePublisher::~StageStatePublisher()
{
    stopTimer();
}

void StageStatePublisher::commandApplied()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    // Commands at 0, 50 and 120 ms send at 0 and 120, and the one at 50 is left to the timer;
    // nothing is sent while inactive.
    if (! isTimerRunning() || now - lastCommandSendMs < intervalMs)
        return;
    lastCommandSendMs = now;
    sendIfChanged();
    startTimer (intervalMs);   // the next tick a full interval after this send
}

void StageStatePublisher::timerCallback()
{
    sendIfChanged();
}

void StageStatePublisher::sendIfChanged()
{
    const auto state = collect();
    auto json = state.toJson();
    if (json == lastJson)
        return;
    lastJson = std::move (json);
    outlet (state, lastJson);
}
