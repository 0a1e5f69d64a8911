#pragma once
#include <juce_core/juce_core.h>
#include <vector>

/** The addresses that asked for the player's state over OSC. Bounded: when it is full, a new
    subscriber pushes out the one that subscribed longest ago; subscribing again refreshes a place. */
class OscSubscriberList
{
public:
    struct Subscriber
    {
        juce::String ipAddress;
        int port = 0;

        bool operator== (const Subscriber& o) const { return port == o.port && ipAddress == o.ipAddress; }
    };

    static constexpr size_t maxSubscribers = 16;

    /** True when it was not on the list before. */
    bool add (const Subscriber& subscriber);
    void remove (const Subscriber& subscriber);
    void clear() { subscribers.clear(); }
    const std::vector<Subscriber>& all() const { return subscribers; }

private:
    std::vector<Subscriber> subscribers;   // oldest first
};
