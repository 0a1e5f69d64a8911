/*
 * Checks that MidiFootControl turns pedal MIDI messages into the same effects as the keys they
 * stand for. A Rig wires the pedals' key handler into a real KeyboardControl over a
 * FakeKeyboardActions, and records the tempo and pitch handlers as call texts, so key presses and
 * pedal presses can be compared call for call. The tests cover binding, learning, clearing, which
 * messages count as a press, and storing bindings in a PropertiesFile under settingsKey. They also
 * cover handing MIDI from another thread over to the message thread, including messages still
 * queued when the control is destroyed.
 */
#include <gtest/gtest.h>
#include "control/MidiFootControl.h"
#include "mixer/MixState.h"
#include "player/PlayerState.h"
#include "FakeKeyboardActions.h"
#include "support/TestHome.h"
#include <thread>

namespace
{
    using Trigger = MidiFootControl::Trigger;
    using Kind = Trigger::Kind;

    juce::PropertiesFile::Options settingsOptions()
    {
        // Only these options are used to open the store; the file path is passed separately to the
        // PropertiesFile.
        juce::PropertiesFile::Options o;
        o.applicationName = "pedals";
        o.filenameSuffix = "settings";
        return o;
    }

    /** A key map, a fake window behind it, and pedals that press its keys. */
    struct Rig
    {
        // A pedal press runs keyPressed on this rig's own KeyboardControl, so it passes through
        // the same key map as a typed key. Tempo and pitch steps go to their own handlers and are
        // written into the same call list as "tempo d" and "pitch d". The lambdas capture this and
        // run only when a message arrives, by which time keyboard, declared before pedals, already
        // exists.
        explicit Rig (juce::PropertiesFile* settings = nullptr)
            : pedals ({ [this] (const juce::KeyPress& k) { return keyboard.keyPressed (k); },
                        [this] (int d) { actions.calls.add ("tempo " + juce::String (d)); },
                        [this] (int d) { actions.calls.add ("pitch " + juce::String (d)); } },
                      settings) {}

        FakeKeyboardActions actions;
        KeyboardControl keyboard { actions };
        MidiFootControl pedals;
    };

    struct MidiFootControlTest : ::testing::Test
    {
        void SetUp() override    { playerState().reset(); mixState().reset(); }
        void TearDown() override { playerState().reset(); mixState().reset(); }

        static juce::MidiMessage noteOn (int note, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }
        static juce::MidiMessage cc (int number, int value, int channel = 1) { return juce::MidiMessage::controllerEvent (channel, number, value); }

        // Posted messages are delivered only while the message loop runs, so tests that hand work
        // to the message thread pump it for ms milliseconds.
        static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
    };
}

TEST_F (MidiFootControlTest, EveryBoundPedalDoesWhatItsKeyDoes)
{
    struct Situation { bool playing, gridVisible, movie; int jumpTarget; bool pending; };
    // Each situation is a row of flags: playing, grid shown, movie, jump target and pending timer.
    // They cover stopped, playing, a pending jump with and without the grid, and no movie.
    const Situation situations[] = {
        { false, false, true, -1, false }, { true, false, true, -1, false }, { true, false, true, 2, true },
        { true, true, true, 2, true },     { true, false, false, -1, false },
    };
    for (const auto& s : situations)
    {
        int note = 20;
        for (const auto& action : StageActions::actions())
        {
            const auto key = StageActions::keyFor (action.id);
            // Actions with no key have nothing to compare against here.
            if (! key)
                continue;
            SCOPED_TRACE (action.id + " playing " + juce::String ((int) s.playing) + " grid " + juce::String ((int) s.gridVisible));
            auto prepare = [&s] (Rig& rig)
            {
                rig.actions.playing = s.playing;
                rig.actions.gridVisible = s.gridVisible;
                rig.actions.movie = s.movie;
                // Both rigs share the global player and mix states, so each run starts from the
                // same reset values.
                playerState().reset();
                mixState().reset();
                playerState().gJumpToSectionIndex = s.jumpTarget;
                playerState().gDuringTimerPeriod = s.pending;
            };
            Rig byKey, byPedal;
            prepare (byKey);
            byKey.keyboard.keyPressed (*key);
            // Taken before the second prepare resets the globals for the pedal run.
            const auto stateAfterKey = std::make_pair (playerState().gSavedInsertIndex, mixState().gSoloRestart);

            prepare (byPedal);
            byPedal.pedals.bind (action.id, { Kind::note, 1, note });
            byPedal.pedals.handleMessage (noteOn (note++));
            EXPECT_EQ (byPedal.actions.calls, byKey.actions.calls);
            EXPECT_EQ (byPedal.actions.repaints, byKey.actions.repaints);
            EXPECT_EQ (std::make_pair (playerState().gSavedInsertIndex, mixState().gSoloRestart), stateAfterKey);
            // With the grid hidden and a movie loaded, every action that has a key must call
            // something.
            if (! s.gridVisible && s.movie)
            {
                EXPECT_FALSE (byPedal.actions.calls.isEmpty());
            }
        }
    }
}

TEST_F (MidiFootControlTest, SomeActionsAndTheirCalls)
{
    struct Case { const char* action; juce::StringArray calls; };
    // Each action is bound to program 7 on channel 3. With the fake's default flags and reset
    // state, space and go both come out as "loop", and the tempo and pitch actions pass -1 or 1 to
    // their handlers.
    const Case cases[] = {
        { "playPause", { "play" } },      { "stop", { "stop" } },              { "nextSong", { "next" } },
        { "previousSong", { "previous" } }, { "masterMute", { "master mute" } }, { "loopMode", { "loop mode" } },
        { "solo2", { "solo 2" } },        { "solo10", { "solo 10" } },        { "mute2", { "mute 2" } },
        { "mute10", { "mute 10" } },      { "nextSection", { "select next" } }, { "previousSection", { "select previous" } },
        { "space", { "loop" } },          { "go", { "loop" } },
        { "tempoDown", { "tempo -1" } },  { "tempoUp", { "tempo 1" } },
        { "pitchDown", { "pitch -1" } },  { "pitchUp", { "pitch 1" } },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.pedals.bind (c.action, { Kind::program, 3, 7 });
        rig.pedals.handleMessage (juce::MidiMessage::programChange (3, 7));
        EXPECT_EQ (rig.actions.calls, c.calls) << c.action;
    }
}

TEST_F (MidiFootControlTest, OnlyPressesOfTheBoundPedalAct)
{
    Rig rig;
    rig.pedals.bind ("stop", { Kind::note, 1, 60 });
    rig.pedals.bind ("nextSong", { Kind::controller, 1, 64 });

    // None of these is a press of a bound pedal. A note-on with velocity 0 counts as a release.
    // Channel 2, note 61, controller 65, a program change on the note's numbers and a pitch wheel
    // all miss the binding, and a controller value of 30 is below the press point.
    const juce::MidiMessage ignored[] = {
        juce::MidiMessage::noteOff (1, 60),                 juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0),
        noteOn (60, 2),                                     noteOn (61),
        cc (64, 30),                                        cc (65, 127),
        juce::MidiMessage::programChange (1, 60),           juce::MidiMessage::pitchWheel (1, 9000),
    };
    for (const auto& m : ignored)
        rig.pedals.handleMessage (m);
    EXPECT_TRUE (rig.actions.calls.isEmpty()) << rig.actions.calls.joinIntoString (",");

    for (int value : { 127, 127, 100, 0, 64, 20, 90 })   // presses at 127, 64 and 90
        rig.pedals.handleMessage (cc (64, value));
    rig.pedals.handleMessage (noteOn (60));
    // A controller press counts only when its value rises to 64 or more after it has been
    // released: the second 127 and the 100 add nothing. That gives three "next", then "stop" from
    // the note.
    EXPECT_EQ (rig.actions.calls, juce::StringArray ({ "next", "next", "next", "stop" }));
}

TEST_F (MidiFootControlTest, LearnBindsTheNextPressWithoutActing)
{
    Rig rig;
    int changes = 0;
    rig.pedals.onBindingsChanged = [&changes] { ++changes; };
    rig.pedals.bind ("stop", { Kind::controller, 1, 80 });

    // Learning waits for the next press of any pedal, bound or not.
    rig.pedals.learn ("playPause");
    EXPECT_EQ (rig.pedals.getLearningAction(), "playPause");
    rig.pedals.handleMessage (juce::MidiMessage::noteOff (1, 40));   // not a press: still learning
    EXPECT_EQ (rig.pedals.getLearningAction(), "playPause");
    // Controller 80 was bound to stop. Learning moves the binding to playPause rather than running
    // stop or binding the pedal twice.
    rig.pedals.handleMessage (cc (80, 127, 1));
    EXPECT_TRUE (rig.pedals.getLearningAction().isEmpty());
    EXPECT_TRUE (rig.actions.calls.isEmpty());

    // The pedal moved from stop to play/pause.
    EXPECT_FALSE (rig.pedals.bindingFor ("stop").has_value());
    ASSERT_TRUE (rig.pedals.bindingFor ("playPause").has_value());
    EXPECT_EQ (*rig.pedals.bindingFor ("playPause"), (Trigger { Kind::controller, 1, 80 }));
    // The learning press left the controller held, so it has to drop to 0 before 127 counts as a
    // new press.
    rig.pedals.handleMessage (cc (80, 0));
    rig.pedals.handleMessage (cc (80, 127));
    EXPECT_EQ (rig.actions.calls, juce::StringArray ("play"));
    // The bind, the learned move and possibly the removal from stop each notify, so at least three
    // changes are expected.
    EXPECT_GE (changes, 3);

    rig.pedals.clear ("playPause");
    rig.pedals.handleMessage (cc (80, 0));
    rig.pedals.handleMessage (cc (80, 127));
    // After clear, the pedal does nothing, and the single "play" from before is all that remains.
    EXPECT_EQ (rig.actions.calls.size(), 1);
}

TEST_F (MidiFootControlTest, BindingsSurviveARestart)
{
    TestHome home;
    const auto file = home.path().getChildFile ("pedals.settings");
    {
        juce::PropertiesFile settings (file, settingsOptions());
        Rig rig (&settings);
        rig.pedals.bind ("nextSong", { Kind::note, 10, 36 });
        rig.pedals.bind ("tempoUp", { Kind::controller, 16, 4 });
        rig.pedals.learn ("mute3");
        // The learned program change (channel 2, program 0) is stored like any bound trigger.
        rig.pedals.handleMessage (juce::MidiMessage::programChange (2, 0));
    }
    juce::PropertiesFile settings (file, settingsOptions());
    Rig rig (&settings);
    EXPECT_EQ (rig.pedals.bindingFor ("nextSong"), (Trigger { Kind::note, 10, 36 }));
    EXPECT_EQ (rig.pedals.bindingFor ("tempoUp"), (Trigger { Kind::controller, 16, 4 }));
    EXPECT_EQ (rig.pedals.bindingFor ("mute3"), (Trigger { Kind::program, 2, 0 }));
    EXPECT_FALSE (rig.pedals.bindingFor ("stop").has_value());
    rig.pedals.handleMessage (noteOn (36, 10));
    EXPECT_EQ (rig.actions.calls, juce::StringArray ("next"));
}

TEST_F (MidiFootControlTest, DamagedStoredBindingsAreSkipped)
{
    TestHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("p.settings"), settingsOptions());
    // Entries are "id=kind channel/number", separated by ';'. The valid ones load even between
    // damaged ones: an unknown id, channel 0, controller 128, an unknown kind, a missing number,
    // an empty pair, an empty entry and a missing '='. Program 16/127 sits on the upper limits and
    // still loads.
    settings.setValue (MidiFootControl::settingsKey,
                       "stop=note 1/60;bogus=note 1/61;go=note 0/62;loopMode=cc 1/128;space=harp 1/3;nextSong=note 1/;"
                       "previousSong=program 16/127;=;;playPause");
    Rig rig (&settings);
    EXPECT_EQ (rig.pedals.bindingFor ("stop"), (Trigger { Kind::note, 1, 60 }));
    EXPECT_EQ (rig.pedals.bindingFor ("previousSong"), (Trigger { Kind::program, 16, 127 }));
    for (auto id : { "go", "loopMode", "space", "nextSong", "playPause" })
        EXPECT_FALSE (rig.pedals.bindingFor (id).has_value()) << id;
}

TEST_F (MidiFootControlTest, TriggerTextsRoundTrip)
{
    for (auto t : { Trigger { Kind::note, 1, 0 }, Trigger { Kind::controller, 16, 127 }, Trigger { Kind::program, 9, 42 } })
        EXPECT_EQ (Trigger::fromString (t.toString()), t) << t.toString();
    // Note 60 is named C3, and program numbers are shown one-based, so program 0 reads "Program
    // 1".
    EXPECT_EQ ((Trigger { Kind::note, 1, 60 }).describe(), "Note C3 (ch 1)");
    EXPECT_EQ ((Trigger { Kind::controller, 2, 64 }).describe(), "CC 64 (ch 2)");
    EXPECT_EQ ((Trigger { Kind::program, 1, 0 }).describe(), "Program 1 (ch 1)");
}

TEST_F (MidiFootControlTest, MessagesFromTheMidiThreadActOnTheMessageThread)
{
    Rig rig;
    rig.pedals.bind ("playPause", { Kind::note, 1, 50 });
    bool onMessageThread = false;
    rig.actions.onCall = [&onMessageThread] { onMessageThread = juce::MessageManager::existsAndIsCurrentThread(); };

    // Called as a MIDI input would, from a thread other than the message thread.
    std::thread midiThread ([&rig] { static_cast<juce::MidiInputCallback&> (rig.pedals).handleIncomingMidiMessage (nullptr, noteOn (50)); });
    midiThread.join();
    EXPECT_TRUE (rig.actions.calls.isEmpty());   // nothing acts on the MIDI thread
    // Waits up to about one second, 100 rounds of 10 ms, for the posted press to be delivered.
    for (int i = 0; i < 100 && rig.actions.calls.isEmpty(); ++i)
        pump (10);
    EXPECT_EQ (rig.actions.calls, juce::StringArray ("play"));
    EXPECT_TRUE (onMessageThread);
}

TEST_F (MidiFootControlTest, APostedMessageOutlivingItsControlIsDropped)
{
    int presses = 0;
    // Tempo and pitch handlers are left empty, since only a note bound to stop is used. The press
    // handler counts the presses.
    auto pedals = std::make_unique<MidiFootControl> (MidiFootControl::Handlers { [&presses] (const juce::KeyPress&) { return ++presses > 0; }, {}, {} },
                                                     nullptr);
    pedals->bind ("stop", { Kind::note, 1, 50 });
    static_cast<juce::MidiInputCallback&> (*pedals).handleIncomingMidiMessage (nullptr, noteOn (50));
    static_cast<juce::MidiInputCallback&> (*pedals).handleIncomingMidiMessage (nullptr, noteOn (50));
    // Two presses are queued and then delivered while the control still exists.
    pump (20);
    EXPECT_EQ (presses, 2);

    static_cast<juce::MidiInputCallback&> (*pedals).handleIncomingMidiMessage (nullptr, noteOn (50));
    // The third press is still queued when the control is destroyed, and pumping afterwards must
    // not deliver it.
    pedals.reset();
    pump (50);
    EXPECT_EQ (presses, 2);
}

TEST_F (MidiFootControlTest, ThroughARealVirtualPort)
{
    auto port = juce::MidiOutput::createNewDevice ("qv pedal test");
    // Virtual output ports cannot be made on every system, so the test is skipped rather than
    // failed.
    if (port == nullptr)
        GTEST_SKIP() << "no virtual MIDI port on this machine (no ALSA sequencer)";
    juce::MidiDeviceInfo source;
    for (const auto& d : juce::MidiInput::getAvailableDevices())
        if (d.name.contains ("qv pedal test"))
            source = d;
    if (source.identifier.isEmpty())
        GTEST_SKIP() << "the virtual port is not listed as an input";

    Rig rig;
    rig.pedals.bind ("nextSong", { Kind::controller, 1, 64 });
    auto input = juce::MidiInput::openDevice (source.identifier, &rig.pedals);
    ASSERT_NE (input, nullptr);
    input->start();
    port->sendMessageNow (cc (64, 127));
    // The message goes through the system's MIDI routing, so this waits up to about two seconds
    // for it.
    for (int i = 0; i < 200 && rig.actions.calls.isEmpty(); ++i)
        pump (10);
    input->stop();
    EXPECT_EQ (rig.actions.calls, juce::StringArray ("next"));
}
