#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** Decides what the OSC subscribers are sent as the player's state comes in: the song and the
    section when they change, the position when it changes but at most ten times a second, so a
    lighting desk follows without being flooded. Time is passed in, in milliseconds. */
class OscStateFeed
{
public:
    struct Update
    {
        std::optional<juce::String> song, section;
        std::optional<float> positionSeconds;

        bool isEmpty() const { return ! song && ! section && ! positionSeconds; }
    };

    static constexpr double positionIntervalMs = 100.0;

    /** What changed since the last update that went out; that part counts as sent. */
    Update next (const juce::String& song, const juce::String& section, double positionSeconds, double nowMs);
    /** The latest state, for a subscriber that just arrived; nothing before the first state. */
    Update current() const;
    void reset();

private:
    juce::String song, section;
    float position = 0.0f, sentPosition = 0.0f;
    bool known = false;
    std::optional<double> lastPositionMs;
};
