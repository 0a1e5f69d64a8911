/*
 * Turns MIDI messages into stage actions. The MIDI thread only posts each message to the message
 * thread through a weak reference. There, pressOf reduces the message to a Trigger, and
 * handleMessage either binds that trigger to the action being learned or runs the action bound to
 * it. Bindings map action ids to triggers, with at most one action per trigger. They are stored in
 * the settings as "id=kind channel/number" entries joined by ";". Changes to bindings are saved at
 * once, and every change, including to learning, fires onBindingsChanged.
 */
#include "MidiFootControl.h"
#include "base/PlayerLog.h"

namespace
{
    // Indexed by Trigger::Kind, so this order must stay note, controller, program.
    constexpr const char* kindNames[] = { "note", "cc", "program" };
}

//==============================================================================
juce::String MidiFootControl::Trigger::toString() const
{
    return juce::String (kindNames[(int) kind]) + " " + juce::String (channel) + "/" + juce::String (number);
}

std::optional<MidiFootControl::Trigger> MidiFootControl::Trigger::fromString (const juce::String& text)
{
    // Example: "cc 1/64" splits into kind "cc", channel 1 and number text "64", which gives a
    // controller trigger on channel 1, number 64. "note 17/60" fails the channel range.
    const auto kind = text.upToFirstOccurrenceOf (" ", false, false);
    const auto numbers = text.fromFirstOccurrenceOf (" ", false, false);
    const int channel = numbers.upToFirstOccurrenceOf ("/", false, false).getIntValue();
    const auto numberText = numbers.fromFirstOccurrenceOf ("/", false, false);
    const int number = numberText.getIntValue();
    // The digit check rejects number texts such as "6x", which getIntValue would read as 6.
    if (channel < 1 || channel > 16 || number < 0 || number > 127 || ! numberText.containsOnly ("0123456789")
        || numberText.isEmpty())
        return std::nullopt;
    for (int k = 0; k < 3; ++k)
        if (kind == kindNames[k])
            return Trigger { (Kind) k, channel, number };
    return std::nullopt;
}

juce::String MidiFootControl::Trigger::describe() const
{
    const auto where = " (ch " + juce::String (channel) + ")";
    switch (kind)
    {
        // Note 60 shows as C3, because middle C is given octave 3.
        case Kind::note:       return "Note " + juce::MidiMessage::getMidiNoteName (number, true, true, 3) + where;
        case Kind::controller: return "CC " + juce::String (number) + where;
        // Program numbers are shown counted from 1, so program 0 appears as "Program 1".
        case Kind::program:    return "Program " + juce::String (number + 1) + where;
    }
    return {};
}

//==============================================================================
//==============================================================================
MidiFootControl::MidiFootControl (Handlers h, juce::PropertiesFile* props) : handlers (std::move (h)), settings (props)
{
    // The shared weak pointer is made lazily: make it here, so the MIDI thread only ever copies it.
    juce::WeakReference<MidiFootControl> { this };
    load();
}

MidiFootControl::~MidiFootControl()
{
    // Clearing the reference makes any messages still queued find a null pointer and do nothing.
    masterReference.clear();
}

void MidiFootControl::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // The MIDI thread only posts: everything else happens on the message thread.
    juce::WeakReference<MidiFootControl> self (this);
    // The message is captured by value, so the posted call holds its own copy.
    juce::MessageManager::callAsync ([self, message]
    {
        if (auto* control = self.get())
            control->handleMessage (message);
    });
}

std::optional<MidiFootControl::Trigger> MidiFootControl::pressOf (const juce::MidiMessage& message)
{
    const int channel = message.getChannel();
    if (message.isNoteOn())
        return Trigger { Trigger::Kind::note, channel, message.getNoteNumber() };
    if (message.isProgramChange())
        return Trigger { Trigger::Kind::program, channel, message.getProgramChangeNumber() };
    if (message.isController())
    {
        // A switch sends 127 down and 0 up; an expression pedal sweeps: either presses once per upward crossing.
        auto& last = controllerValues[channel * 128 + message.getControllerNumber()];
        const bool press = message.getControllerValue() >= 64 && last < 64;
        last = message.getControllerValue();
        if (press)
            return Trigger { Trigger::Kind::controller, channel, message.getControllerNumber() };
    }
    return std::nullopt;
}

void MidiFootControl::handleMessage (const juce::MidiMessage& message)
{
    const auto trigger = pressOf (message);
    if (! trigger)
        return;
    if (learning.isNotEmpty())
    {
        // std::exchange clears learning before bind runs, so the change notice from bind already
        // sees learning ended.
        bind (std::exchange (learning, {}), *trigger);
        return;
    }
    // Because bind keeps each trigger on only one action, at most one action can match.
    for (const auto& [actionId, bound] : bindings)
        if (bound == *trigger)
        {
            StageActions::run (actionId, handlers);
            return;
        }
}

//==============================================================================
void MidiFootControl::learn (const juce::String& actionId)
{
    learning = actionId;
    changed();
}

void MidiFootControl::cancelLearn()
{
    learning.clear();
    changed();
}

void MidiFootControl::bind (const juce::String& actionId, const Trigger& trigger)
{
    // Any other action holding this trigger loses it first. The assignment then replaces this
    // action's old trigger, if it had one.
    for (auto it = bindings.begin(); it != bindings.end();)   // one pedal, one action
        it = it->second == trigger ? bindings.erase (it) : std::next (it);
    bindings[actionId] = trigger;
    plog ("MIDI " + trigger.toString() + " bound to " + actionId);
    save();
    changed();
}

void MidiFootControl::clear (const juce::String& actionId)
{
    // Clearing an unbound action changes nothing, but it still saves and notifies.
    bindings.erase (actionId);
    save();
    changed();
}

std::optional<MidiFootControl::Trigger> MidiFootControl::bindingFor (const juce::String& actionId) const
{
    if (auto it = bindings.find (actionId); it != bindings.end())
        return it->second;
    return std::nullopt;
}

void MidiFootControl::load()
{
    // Without a settings file the bindings still work, but they are neither loaded nor kept.
    if (settings == nullptr)
        return;
    // Entries with an unknown action id or an unreadable trigger are dropped, so a stale value
    // binds nothing.
    for (const auto& entry : juce::StringArray::fromTokens (settings->getValue (settingsKey), ";", {}))
    {
        const auto actionId = entry.upToFirstOccurrenceOf ("=", false, false);
        if (auto trigger = Trigger::fromString (entry.fromFirstOccurrenceOf ("=", false, false)); trigger && StageActions::isKnown (actionId))
            bindings[actionId] = *trigger;
    }
}

void MidiFootControl::save()
{
    if (settings == nullptr)
        return;
    juce::StringArray entries;
    for (const auto& [actionId, trigger] : bindings)
        entries.add (actionId + "=" + trigger.toString());
    settings->setValue (settingsKey, entries.joinIntoString (";"));
    // saveIfNeeded writes the file now, instead of leaving the change unsaved in memory.
    settings->saveIfNeeded();
}

void MidiFootControl::changed()
{
    if (onBindingsChanged != nullptr)
        onBindingsChanged();
}
