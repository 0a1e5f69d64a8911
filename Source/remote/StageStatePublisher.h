#pragma once
#include "StageState.h"
#include <juce_events/juce_events.h>

/** Sends the player's stage state out when it changes, at most ten times a second: collects
    it on the message thread from the same place the time bar reads, and hands the new state
    (and its JSON) to the web remote and OSC. */
class StageStatePublisher : private juce::Timer
{
public:
    using Collect = std::function<StageState()>;
    using Outlet = std::function<void (const StageState&, const juce::String& json)>;

    StageStatePublisher (Collect collect, Outlet outlet);
    ~StageStatePublisher() override;

    /** Starts or stops collecting (nothing is collected while no remote runs). */
    void setActive (bool active);

    /** Collects now (after a command, so that its page sees the effect at once) unless the last
        send was less than a tenth of a second ago; the next tick sends it then. */
    void refreshSoon();

    static constexpr int intervalMs = 100;

private:
    void timerCallback() override;
    void sendIfChanged();

    Collect collect;
    Outlet outlet;
    juce::String lastJson;
    double lastSendMs = 0.0;
};
