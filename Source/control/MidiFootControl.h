#pragma once
#include "StageActions.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <optional>

/** Foot switches and other MIDI controllers acting as the performance keys.

    Each stage action (StageActions) can be bound to a note, a control change or a
    program change on a given channel. A message from the MIDI thread is posted to the
    message thread and there runs its action, so a pedal does exactly what its key does.
    Bindings live in the settings. Message thread only, except the MIDI callback. */
class MidiFootControl : public juce::MidiInputCallback
{
public:
    /** What the pedals act on; the main component provides them. */
    using Handlers = StageActions::Handlers;

    /** A MIDI message that presses a pedal. */
    struct Trigger
    {
        enum class Kind { note, controller, program };
        Kind kind = Kind::note;
        int channel = 1;   ///< 1 .. 16
        int number = 0;    ///< note, controller or program number

        bool operator== (const Trigger& o) const { return kind == o.kind && channel == o.channel && number == o.number; }
        /** "note 1/60", "cc 1/64", "program 1/5": the stored form. */
        juce::String toString() const;
        static std::optional<Trigger> fromString (const juce::String& text);
        /** What the table shows: "Note C3 (ch 1)" and the like. */
        juce::String describe() const;
    };

    MidiFootControl (Handlers handlers, juce::PropertiesFile* settings);
    /** Remove it from the device manager's MIDI callbacks first. */
    ~MidiFootControl() override;

    /** A message on the message thread: binds it while learning, otherwise runs its action. */
    void handleMessage (const juce::MidiMessage& message);

    /** The next pedal pressed binds to this action (instead of acting). */
    void learn (const juce::String& actionId);
    void cancelLearn();
    const juce::String& getLearningAction() const { return learning; }

    void bind (const juce::String& actionId, const Trigger& trigger);
    void clear (const juce::String& actionId);
    std::optional<Trigger> bindingFor (const juce::String& actionId) const;

    /** After every change of the bindings or of learning (the table refreshes). */
    std::function<void()> onBindingsChanged;

    static constexpr const char* settingsKey = "midiFootBindings";

private:
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    /** The trigger a message presses, if it is a press (note on, program change, controller crossing 64 upwards). */
    std::optional<Trigger> pressOf (const juce::MidiMessage& message);
    void load();
    void save();
    void changed();

    Handlers handlers;
    juce::PropertiesFile* settings;
    std::map<juce::String, Trigger> bindings;
    juce::String learning;
    std::map<int, int> controllerValues;   // channel * 128 + controller -> last value

    JUCE_DECLARE_WEAK_REFERENCEABLE (MidiFootControl)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiFootControl)
};
