/*
 * Maps the ids of performance actions to what they do, so that one entry point, run(), can carry
 * them out. Most actions stand for a key press, which is found in a table built once and handed to
 * the caller's key handler. The tempo and pitch steps have no key and call their own handlers with
 * a direction of +1 or -1. actions() lists every id with a display name, and isKnown() checks an
 * id against that list.
 */
#include "StageActions.h"
#include <map>

namespace
{
    constexpr const char* muteKeys = "qwertyuio";

    juce::KeyPress character (juce::juce_wchar c) { return juce::KeyPress ((int) c, juce::ModifierKeys(), c); }

    std::map<juce::String, juce::KeyPress> keyMap()
    {
        using K = juce::KeyPress;
        std::map<juce::String, juce::KeyPress> keys {
            { "playPause", character ('p') },       { "stop", K (K::escapeKey) },
            { "go", character ('g') },              { "space", K (K::spaceKey, juce::ModifierKeys(), ' ') },
            { "previousSection", character (',') }, { "nextSection", character ('.') },
            { "loopMode", character ('l') },        { "previousSong", K (K::leftKey) },
            { "nextSong", K (K::rightKey) },        { "masterMute", character ('m') },
        };
        for (int stem = 2; stem <= 10; ++stem)
        {
            // Solo keys are the digit row: stem 2 gets '1' ('0' + 2 - 1) and stem 10 gets '9'.
            keys["solo" + juce::String (stem)] = character ((juce::juce_wchar) ('0' + stem - 1));
            // Mute keys are taken by index stem - 2, so stem 2 gets 'q' and stem 10 gets 'o', the
            // ninth and last character.
            keys["mute" + juce::String (stem)] = character ((juce::juce_wchar) muteKeys[stem - 2]);
        }
        return keys;
    }

    // A missing handler makes the step do nothing.
    void step (const std::function<void (int)>& handler, int direction)
    {
        if (handler != nullptr)
            handler (direction);
    }
}

const std::vector<StageActions::Action>& StageActions::actions()
{
    // The lambda runs on the first call only, and later calls return the same vector.
    static const std::vector<Action> list = []
    {
        std::vector<Action> a {
            { "playPause", "Play / pause" },          { "stop", "Stop" },
            { "go", "Go" },                           { "space", "Space: confirm, cancel or loop" },
            { "previousSection", "Previous section" }, { "nextSection", "Next section" },
            { "loopMode", "Loop mode" },              { "previousSong", "Previous song" },
            { "nextSong", "Next song" },              { "tempoDown", "Tempo down" },
            { "tempoUp", "Tempo up" },                { "pitchDown", "Pitch down" },
            { "pitchUp", "Pitch up" },                { "masterMute", "Master mute" },
        };
        for (int stem = 2; stem <= 10; ++stem)
            a.push_back ({ "solo" + juce::String (stem), "Solo stem " + juce::String (stem) });
        for (int stem = 2; stem <= 10; ++stem)
            a.push_back ({ "mute" + juce::String (stem), "Mute stem " + juce::String (stem) });
        return a;
    }();
    return list;
}

bool StageActions::isKnown (const juce::String& actionId)
{
    const auto& list = actions();
    return std::any_of (list.begin(), list.end(), [&actionId] (const Action& a) { return a.id == actionId; });
}

std::optional<juce::KeyPress> StageActions::keyFor (const juce::String& actionId)
{
    // Built on the first lookup and kept, so later lookups only search the map.
    static const auto keys = keyMap();
    if (auto it = keys.find (actionId); it != keys.end())
        return it->second;
    return std::nullopt;
}

bool StageActions::run (const juce::String& actionId, const Handlers& handlers)
{
    if (auto key = keyFor (actionId))
    {
        if (handlers.keyPressed != nullptr)
            handlers.keyPressed (*key);
        // Reports the action as handled even when no key handler is set, because the id itself is
        // known.
        return true;
    }
    // Reached only for ids with no key; an id outside both the key table and these four makes
    // run() return false.
    if (actionId == "tempoUp" || actionId == "tempoDown")
        step (handlers.stepTempo, actionId == "tempoUp" ? 1 : -1);
    else if (actionId == "pitchUp" || actionId == "pitchDown")
        step (handlers.stepPitch, actionId == "pitchUp" ? 1 : -1);
    else
        return false;
    return true;
}
