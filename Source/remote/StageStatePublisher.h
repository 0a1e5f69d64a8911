#pragma once
#include "StageState.h"
#include <juce_events/juce_events.h>

/** Sends the player's stage state out when it changes, ten times a second at most: collects
    it on the message thread from the same place the time bar reads, and hands the new state
    (and its JSON) to the web remote and OSC.

    The effect of a command goes out at once rather than at the next tick, so that the button
    pressed answers without delay; such sends are limited to ten a second of their own, so a
    flood of commands cannot make the player collect and send more than twenty times a second. */
class StageStatePublisher : private juce::Timer
{
public:
    using Collect = std::function<StageState()>;
    using Outlet = std::function<void (const StageState&, const juce::String& json)>;

    StageStatePublisher (Collect collect, Outlet outlet);
    ~StageStatePublisher() override;

    /** Starts or stops collecting (nothing is collected while no remote runs). */
    void setActive (bool active);

    /** After a command: collects and sends now, unless the last command's send was less than a
        tenth of a second ago (the next tick sends it then). */
    void commandApplied();

    static constexpr int intervalMs = 100;

private:
    void timerCallback() override;
    void sendIfChanged();

    Collect collect;
    Outlet outlet;
    juce::String lastJson;
    double lastCommandSendMs = 0.0;
};
