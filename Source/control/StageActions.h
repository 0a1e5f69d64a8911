#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <optional>
#include <vector>

/** The performance actions that pedals, the web remote and OSC can trigger, and what each does.

    An action is the key press it stands for, handed to the main component's one key handler,
    so it does exactly what its key does (nothing while the sections grid is shown, for
    example); the tempo and pitch steps, which have no key, click the TEMPO and PITCH arrows.
    Message thread only. */
namespace StageActions
{
    /** What actions act on; the main component provides them. */
    struct Handlers
    {
        std::function<bool (const juce::KeyPress&)> keyPressed;   ///< the main component's key handler
        std::function<void (int direction)> stepTempo;            ///< the TEMPO arrows: -1 slower, +1 faster
        std::function<void (int direction)> stepPitch;            ///< the PITCH arrows: -1 lower, +1 higher
    };

    struct Action
    {
        juce::String id, name;
    };

    /** Every action in the order the tables list them. */
    const std::vector<Action>& actions();
    bool isKnown (const juce::String& actionId);

    /** The key whose press an action is; none for the tempo and pitch steps. */
    std::optional<juce::KeyPress> keyFor (const juce::String& actionId);

    /** Presses the action's key or steps tempo or pitch; false for an unknown action. */
    bool run (const juce::String& actionId, const Handlers& handlers);
}
