#pragma once
#include "SongTransport.h"

/** The player's logic in one place: the segment request, section navigation, rate
    and pitch, the transport, the task timer (100 ms, never stopped) and the engine
    check (once, 500 ms after start). The main component owns one and wires its
    controls to it. */
class PlayerController
{
public:
    PlayerController (QuickTimeMovieComponent& player, SectionModelData& sections, TransportHost& host);
    ~PlayerController();

    SectionNavigator& getNavigator() { return navigator; }
    RateAndPitch& getRateAndPitch() { return rateAndPitch; }
    SongTransport& getTransport() { return transport; }
    SegmentParams& getRequest() { return request; }

    /** Starts the task timer and the engine check. */
    void startTimers();

    /** The engine check's work; calls onEngineMissing with what is missing when it cannot run. */
    void checkEngine();
    std::function<void (const juce::StringArray& missing)> onEngineMissing;

private:
    struct CallbackTimer : juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override { onTick(); }
    };

    SegmentParams request;
    SectionNavigator navigator;
    RateAndPitch rateAndPitch;
    SongTransport transport;
    CallbackTimer taskTimer, qtCheckTimer;
};
