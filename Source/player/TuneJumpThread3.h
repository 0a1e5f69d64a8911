#pragma once
#include <juce_events/juce_events.h>

class QuickTimeMovieComponent;

/** Polls the song position for the time box, touching the player only while it
    holds the message-manager lock. */
class TuneJumpThread3 : public juce::Thread
{
public:
    /** onPosition runs with the lock held; it should only store and trigger an update. */
    TuneJumpThread3 (QuickTimeMovieComponent& player, std::function<void (double)> onPosition);
    ~TuneJumpThread3() override;

    void run() override;

    static constexpr int periodMs = 100;

private:
    QuickTimeMovieComponent& player;
    std::function<void (double)> onPosition;
};
