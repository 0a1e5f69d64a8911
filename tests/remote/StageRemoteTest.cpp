/*
 * Tests the remote command path. A StageRemote is built over a Player of callbacks that either
 * feed the real KeyboardControl or record a line in FakeKeyboardActions, so each remote command
 * can be checked against the calls its key or button produces. Tests that give the remote a
 * PropertiesFile in a TestHome check that the web and OSC servers start only when enabled, report
 * a busy port, and keep their PIN, enabled flags and allowed OSC senders for a new StageRemote.
 * Global player and mix state are reset around each fixture test.
 */
#include <gtest/gtest.h>
#include "remote/StageRemote.h"
#include "base/SettingsStore.h"
#include "control/FakeKeyboardActions.h"
#include "LogCapture.h"
#include "OscTestPackets.h"
#include "mixer/MixState.h"
#include "player/PlayerState.h"
#include "support/TestHome.h"

namespace
{
    using Command = RemoteProtocol::Command;

    /** The remote in front of the real key handler, over a fake window that records its calls. */
    struct Rig
    {
        // Key presses go to the real key handler, so action commands use the same key table as the
        // keyboard. Tempo, pitch, song and level callbacks only record a line, with the level
        // fixed to two decimals so 1.0 reads "level 1.00". No settings file is given.
        Rig()
            : remote (nullptr, StageRemote::Player {
                  { [this] (const juce::KeyPress& k) { return keyboard.keyPressed (k); },
                    [this] (int d) { actions.calls.add ("tempo " + juce::String (d)); },
                    [this] (int d) { actions.calls.add ("pitch " + juce::String (d)); } },
                  [this] (int row) { actions.calls.add ("song " + juce::String (row)); },
                  [this] (double level) { actions.calls.add ("level " + juce::String (level, 2)); },
                  [] { return StageState(); } })
        {
        }

        // Declared before remote so that actions and keyboard are built first, since members start
        // in declaration order and the remote's callbacks reach both through this.
        FakeKeyboardActions actions;
        KeyboardControl keyboard { actions };
        StageRemote remote;
    };

    int freeUdpPort()
    {
        // Binding to port 0 lets the system choose an unused UDP port on loopback. The probe
        // closes when it leaves scope, so the test can then bind that port itself.
        juce::DatagramSocket probe;
        probe.bindToPort (0, "127.0.0.1");
        return probe.getBoundPort();
    }

    // action sets only the id and keeps the default kind, while song and level also set the kind
    // their value needs.
    Command action (const char* id) { Command c; c.actionId = id; return c; }
    Command song (int row)          { Command c; c.kind = Command::Kind::selectSong; c.songIndex = row; return c; }
    Command level (double l)        { Command c; c.kind = Command::Kind::masterLevel; c.level = l; return c; }

    struct StageRemoteTest : ::testing::Test
    {
        // Player and mix state are shared globals, so they are cleared on both sides of each test.
        void SetUp() override    { playerState().reset(); mixState().reset(); }
        void TearDown() override { playerState().reset(); mixState().reset(); }
    };
}

TEST_F (StageRemoteTest, EachCommandDoesWhatItsButtonOrKeyDoes)
{
    struct Case { Command command; juce::StringArray calls; };
    const Case cases[] = {
        { action ("playPause"), { "play" } },          { action ("stop"), { "stop" } },
        { action ("previousSong"), { "previous" } },   { action ("nextSong"), { "next" } },
        { action ("previousSection"), { "select previous" } }, { action ("nextSection"), { "select next" } },
        { action ("go"), { "loop" } },                 { action ("loopMode"), { "loop mode" } },
        { action ("tempoUp"), { "tempo 1" } },         { action ("tempoDown"), { "tempo -1" } },
        { action ("pitchUp"), { "pitch 1" } },         { action ("pitchDown"), { "pitch -1" } },
        { action ("masterMute"), { "master mute" } },  { action ("mute3"), { "mute 3" } },
        { action ("unknownThing"), {} },               { action ("tempo"), {} },
        { song (0), { "song 0" } },                    { song (7), { "song 7" } },
        { level (0.25), { "level 0.25" } },            { level (1.0), { "level 1.00" } },
    };
    // Each case gets a fresh Rig so recorded calls never carry over. Unknown ids, and "tempo",
    // must record nothing. A song row is passed on unchanged, so row 7 records "song 7".
    for (const auto& c : cases)
    {
        Rig rig;
        rig.remote.apply (c.command);
        EXPECT_EQ (rig.actions.calls, c.calls) << c.command.actionId << " " << c.command.songIndex;
    }
}

TEST_F (StageRemoteTest, KeyCommandsDoNothingWhileTheSectionsGridIsShownAsTheirKeys)
{
    // Only actions bound to a key are compared. With the grid shown, the remote must record the
    // same calls and the same number of repaints as pressing that key.
    for (const auto& stageAction : StageActions::actions())
    {
        const auto key = StageActions::keyFor (stageAction.id);
        if (! key)
            continue;
        Rig byKey, byRemote;
        byKey.actions.gridVisible = byRemote.actions.gridVisible = true;
        byKey.keyboard.keyPressed (*key);
        byRemote.remote.apply (action (stageAction.id.toRawUTF8()));
        EXPECT_EQ (byRemote.actions.calls, byKey.actions.calls) << stageAction.id;
        EXPECT_EQ (byRemote.actions.repaints, byKey.actions.repaints) << stageAction.id;
    }
}

TEST_F (StageRemoteTest, TheRemoteIsOffUntilTurnedOnAndKeepsItsPin)
{
    TestHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("remote.settings"), SettingsStore::options());
    // Only the state callback is set, as this test exercises settings and servers rather than
    // commands.
    const StageRemote::Player player { {}, {}, {}, [] { return StageState(); } };
    juce::String firstPin;
    {
        StageRemote remote (&settings, player);
        // The PIN exists from construction and must already pass isWellFormedPin.
        EXPECT_FALSE (remote.getServer().isRunning());
        firstPin = remote.getPin();
        EXPECT_TRUE (RemoteSession::isWellFormedPin (firstPin.toStdString()));

        juce::StreamingSocket taken;
        // A listener held on a system-chosen port makes setWeb fail: the server stays stopped and
        // the web status names the busy port.
        ASSERT_TRUE (taken.createListener (0, "127.0.0.1"));
        remote.getSettings().setWeb ({ true, taken.getBoundPort(), false });
        EXPECT_FALSE (remote.getServer().isRunning());
        EXPECT_TRUE (remote.getSettings().webStatus.contains (juce::String (taken.getBoundPort())));

        const int freePort = taken.getBoundPort();
        taken.close();
        remote.getSettings().setWeb ({ true, freePort + 0, true });   // the reach changed: started again
        EXPECT_TRUE (remote.getServer().isRunning());
        EXPECT_TRUE (remote.getSettings().webStatus.isEmpty());
    }
    // A second remote on the same settings file reads back the PIN and the enabled flag. renewPin
    // must both change the PIN and store it under remotePin.
    StageRemote restarted (&settings, player);
    EXPECT_EQ (restarted.getPin(), firstPin);
    EXPECT_TRUE (restarted.getSettings().getWeb().enabled);
    restarted.renewPin();
    EXPECT_NE (settings.getValue ("remotePin"), firstPin);
    EXPECT_EQ (settings.getValue ("remotePin"), restarted.getPin());
}

TEST_F (StageRemoteTest, OscCommandsTakeTheSameWayAsThePagesCommands)
{
    TestHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("remote.settings"), SettingsStore::options());
    FakeKeyboardActions actions;
    KeyboardControl keyboard { actions };
    StageRemote remote (&settings, { { [&] (const juce::KeyPress& k) { return keyboard.keyPressed (k); },
                                       [&] (int d) { actions.calls.add ("tempo " + juce::String (d)); }, {} },
                                     [&] (int row) { actions.calls.add ("song " + juce::String (row)); }, {},
                                     [] { return StageState(); } });
    const int port = freeUdpPort();
    remote.getSettings().setOsc ({ true, port, false });
    ASSERT_TRUE (remote.getOscServer().isRunning()) << remote.getSettings().oscStatus;

    juce::DatagramSocket sender;
    for (const auto& [address, args] : std::vector<std::pair<std::string, std::vector<OscTestPackets::Arg>>> {
             { "/quorvane/play", {} }, { "/quorvane/tempo/up", {} }, { "/quorvane/song/select", { 3 } } })
    {
        const auto packet = OscTestPackets::packet (address, args);
        sender.write ("127.0.0.1", port, packet.data(), (int) packet.size());
    }
    // OSC commands are handled on the message thread, so the loop runs in 20 ms slices until three
    // calls are recorded or 100 slices, about two seconds, have passed.
    for (int i = 0; i < 100 && actions.calls.size() < 3; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (actions.calls, juce::StringArray ({ "play", "tempo 1", "song 2" }));   // OSC numbers rows from 1

    remote.getSettings().setOsc ({ false, port, false });
    EXPECT_FALSE (remote.getOscServer().isRunning());
}

TEST (RemoteSettings, OscSendersAreTakenOnlyWhenEveryOneIsAnAddress)
{
    struct Case { const char* typed; std::optional<juce::StringArray> senders; };
    const Case cases[] = {
        { "", juce::StringArray() },
        { "192.168.1.30", juce::StringArray ({ "192.168.1.30" }) },
        { " 192.168.1.30,10.0.0.7  2001:DB8::7\n", juce::StringArray ({ "192.168.1.30", "10.0.0.7", "2001:db8::7" }) },
        { "10.0.0.7, 10.0.0.7", juce::StringArray ({ "10.0.0.7" }) },
        { "::ffff:10.0.0.7", juce::StringArray ({ "10.0.0.7" }) },
        { "192.168.1.30, desk.local", std::nullopt },
        { "192.168.1.300", std::nullopt },
        { "192.168.1.0/24", std::nullopt },
        { "192.168.1.30:9000", std::nullopt },
    };
    // Empty text gives an empty list rather than a refusal. Spaces, commas and line breaks all
    // separate entries, IPv6 is written in lower case, repeats are dropped, and an IPv4-mapped
    // address becomes plain IPv4. One bad entry refuses the whole list, whether it is a host name,
    // an octet over 255, a prefix length or a port.
    for (const auto& c : cases)
        EXPECT_EQ (RemoteSettings::parseSenders (c.typed), c.senders) << c.typed;
}

TEST_F (StageRemoteTest, TheOscSendersAreKeptAndTheServerHearsThemAfterAChange)
{
    LogCapture log;
    TestHome home;
    juce::PropertiesFile settings (home.path().getChildFile ("remote.settings"), SettingsStore::options());
    const StageRemote::Player player { {}, {}, {}, [] { return StageState(); } };
    const int port = freeUdpPort();
    {
        StageRemote remote (&settings, player);
        remote.getSettings().setOsc ({ true, port, true });
        ASSERT_TRUE (remote.getOscServer().isRunning());
        const auto listening = "OSC: listening on port " + juce::String (port);
        EXPECT_EQ (log.count (listening + " (the network: this computer and 0 allowed senders)"), 1);
        // One entry that is not an address makes setOscSenders refuse and keep the empty list. A
        // valid list is stored joined by comma and space, and it restarts the server, which logs a
        // second listening line counting two senders.
        EXPECT_FALSE (remote.getSettings().setOscSenders ("10.0.0.7, mixer"));
        EXPECT_TRUE (remote.getSettings().getOscSenders().isEmpty());
        EXPECT_TRUE (remote.getSettings().setOscSenders ("10.0.0.7 192.168.1.30"));
        EXPECT_EQ (settings.getValue ("oscAllowedSenders"), "10.0.0.7, 192.168.1.30");
        EXPECT_EQ (log.count (listening + " (the network: this computer and 2 allowed senders)"), 1);
        EXPECT_TRUE (remote.getOscServer().isRunning());
    }
    // OSC was left enabled, so a new remote on the same settings starts it again with the stored
    // senders.
    StageRemote restarted (&settings, player);
    EXPECT_EQ (restarted.getSettings().getOscSenders(), juce::StringArray ({ "10.0.0.7", "192.168.1.30" }));
    EXPECT_TRUE (restarted.getOscServer().isRunning());

    // A damaged list in the settings hears this computer only.
    settings.setValue ("oscAllowedSenders", "10.0.0.7, not an address");
    // A stored list with any bad entry is dropped whole when read.
    StageRemote damaged (&settings, player);
    EXPECT_TRUE (damaged.getSettings().getOscSenders().isEmpty());
}
