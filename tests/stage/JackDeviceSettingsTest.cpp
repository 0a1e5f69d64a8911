/*
 * Runs AudioDeviceSettings against a real JACK server that the test rig starts, with the output
 * and the settings wired the way the program wires them. Program joins them through callbacks: a
 * change to the system-output setting goes to the output, losing the device puts the output on the
 * clock, a device coming back reopens the current choice, and a stored device that becomes
 * available is opened. The fixture skips a test when jackd is not installed and starts the server
 * before each one. Tests stop and restart the server to check that the program keeps its choice,
 * keeps the song's position on the clock and plays on when the server answers again.
 */
#include "base/SettingsStore.h"
#include "support/JackRig.h"
#include "support/TestHome.h"
#include "base/PlayerLog.h"
#include "stage/AudioDeviceSettings.h"
#include <thread>

using namespace JackRig;

namespace
{
    /** The output and its settings wired as the program wires them. */
    struct Program
    {
        // devices is declared last, so settings and output are already built when it takes the
        // output's device manager and the settings file.
        explicit Program (const juce::File& file) : settings (file, SettingsStore::options()), devices (output.getDeviceManager(), &settings)
        {
            // The output starts with the stored system-output setting before any device opens, and
            // the callback keeps it in line with later changes.
            output.setConnectToSystemOutputs (devices.getConnectToSystemOutputs());
            devices.onConnectToSystemOutputsChanged = [this] (bool connect) { output.setConnectToSystemOutputs (connect); };
            // When no device is left, the song goes on at songRate on the clock instead of
            // stopping.
            devices.onNoDevice = [this] { output.openWithClock (songRate); };
            devices.onDeviceBack = [this]
            {
                devices.reopenChoice ([this] (const juce::XmlElement* choice) { output.open (songRate, 600, choice); });
            };
            // Used when a stored device that was missing at the start begins to answer.
            devices.onStoredDeviceAvailable = [this] { output.open (songRate, 600, devices.storedChoice().get()); };
        }

        ~Program()
        {
            // The player is detached first, then the output closes, then the manager's device
            // closes, all before the members are destroyed.
            output.setPlayer (nullptr);
            output.close();
            output.getDeviceManager().closeAudioDevice();
        }

        /** The user's choice of JACK, as the output opens it once the window has made it
            (stored), or JACK as the device the output found by itself (nothing stored). */
        void chooseJack (bool stored = true)
        {
            output.open (songRate, 600, jackChoice().get());
            // Only a window choice is written to the file, but takeCurrentState runs in both
            // cases, so the settings also follow JACK when it was found without being stored.
            if (stored)
                devices.store();
            devices.takeCurrentState();
            ASSERT_TRUE (output.isOnJack());
        }

        /** The start of the program: the default device, then the stored choice. */
        void startAsTheProgramDoes()
        {
            // Starting on the clock means restoreAtStart is told the output has no device, and it
            // opens the stored choice through the callback.
            output.openWithClock (songRate);   // a machine without a sound card
            devices.restoreAtStart (output.isUsingClock(), [this] (const juce::XmlElement& choice) { output.open (songRate, 600, &choice); });
        }

        juce::PropertiesFile settings;
        AudioOutput output;
        AudioDeviceSettings devices;
    };

    struct JackDeviceSettings : ::testing::Test
    {
        void SetUp() override
        {
            PlayerLog::create (home.path().getChildFile ("logs"), juce::Time::getCurrentTime());
            // GTEST_SKIP inside SetUp skips the test body, so machines without jackd do not fail.
            if (! DummyJackServer::available())
                GTEST_SKIP() << "jackd (Debian's jackd2) is not installed";
            ASSERT_TRUE (server.start());
        }

        void TearDown() override { PlayerLog::shutdown(); }

        static juce::String logText() { return PlayerLog::get()->getLogFile().loadFileAsString(); }

        TestHome home;
        juce::File file = home.path().getChildFile ("devices.settings");
        DummyJackServer server;
    };
}

TEST_F (JackDeviceSettings, TheJackChoiceComesBackAtTheNextStart)
{
    {
        Program first (file);
        // The first run stores JACK, and leaving the scope ends that run before the second start
        // reads the file.
        first.chooseJack();
    }
    Program second (file);
    second.startAsTheProgramDoes();
    EXPECT_TRUE (second.output.isOnJack()) << file.loadFileAsString() << logText();
    EXPECT_FALSE (second.output.isUsingClock());
    EXPECT_EQ (JackPorts::outputPorts().size(), 16);
}

TEST_F (JackDeviceSettings, PickingJackInTheWindowOpensTheSystemOutputsOfAServerStartedAfterTheProgram)
{
    // The server is stopped before the program starts, so the output first opens without JACK.
    server.stop();
    Program program (file);
    program.output.open (songRate, 600, nullptr);   // the machine's own device, or the clock
    ASSERT_FALSE (program.output.isOnJack());

    ASSERT_TRUE (server.start());
    // What the window's type box does when JACK is picked.
    program.output.getDeviceManager().setCurrentAudioDeviceType ("JACK", true);
    ASSERT_TRUE (program.output.isOnJack()) << logText();
    EXPECT_EQ (program.output.getDeviceManager().getCurrentAudioDevice()->getName(), "system");
    EXPECT_EQ (JackPorts::outputPorts().size(), 16);
}

TEST_F (JackDeviceSettings, ARigWiredByHandGetsNoSystemConnectionsAndHearsThePortsItWires)
{
    auto player = playTones (toneSong (20.0));
    Program program (file);
    // Turned off before JACK opens, so none of the output ports get connected to the system
    // outputs.
    program.devices.setConnectToSystemOutputs (false);
    program.output.setPlayer (player.get());
    program.chooseJack();

    const auto ports = JackPorts::outputPorts();
    ASSERT_EQ (ports.size(), 16);
    for (auto& port : ports)
        EXPECT_TRUE (connectionsOf (port).isEmpty()) << port;

    // Only the in-ear pair is wired: it must still carry the Monitor, not what is first in line.
    const auto heard = record ({ ports[2], ports[3] }, 0.5, *player);
    EXPECT_EQ (tonesHeard (heard, 0, 48000.0), "1000 2500");
    EXPECT_EQ (tonesHeard (heard, 1, 48000.0), "1000 2500");
}

TEST_F (JackDeviceSettings, TheServerGoingAwayKeepsThePositionOnTheClockAndItsReturnPlaysOn)
{
    // The server's return has to work whether JACK was stored from the window or only found; the
    // file is deleted each pass so the first pass's store does not carry into the second.
    for (bool chosen : { true, false })
    {
        SCOPED_TRACE (chosen ? "JACK chosen in the window" : "JACK as the device found");
        file.deleteFile();
        auto player = playTones (toneSong (30.0));
        Program program (file);
        program.output.setPlayer (player.get());
        program.chooseJack (chosen);
        // Waits until more than one second of the song has played on JACK.
        ASSERT_TRUE (pumpUntil ([&] { return player->getPosition() > (juce::int64) songRate; }, 5000));

        server.stop();
        ASSERT_TRUE (pumpUntil ([&] { return program.output.isUsingClock(); }, 5000));
        const auto whenGone = player->getPosition();
        EXPECT_GT (whenGone, (juce::int64) songRate) << "the song's position is kept";
        ASSERT_TRUE (pumpUntil ([&] { return player->getPosition() > whenGone + (juce::int64) (0.5 * songRate); }, 5000))
            << "the clock plays on";
        // Only the log after the last "JACK server answers again" is searched, so the first pass's
        // messages do not count in the second pass; equal first and last index means the phrase
        // appears at most once.
        const auto said = logText().fromLastOccurrenceOf ("JACK server answers again", false, false);
        EXPECT_EQ (said.indexOf ("JACK server gone"), said.lastIndexOf ("JACK server gone")) << "said once";
        EXPECT_TRUE (said.contains ("JACK server gone")) << logText();

        ASSERT_TRUE (server.start());
        // When the server comes back, onDeviceBack reopens JACK and the output leaves the clock.
        ASSERT_TRUE (pumpUntil ([&] { return program.output.isOnJack() && ! program.output.isUsingClock(); }, 8000)) << logText();
        const auto whenBack = player->getPosition();
        EXPECT_GT (whenBack, whenGone);

        const auto ports = JackPorts::outputPorts();
        ASSERT_EQ (ports.size(), 16);
        const auto heard = record ({ ports[0], ports[1] }, 0.5, *player);
        EXPECT_EQ (tonesHeard (heard, 0, 48000.0), "440 2500");
        EXPECT_GT (player->getPosition(), whenBack) << "plays on from where it was";
        // No underruns are allowed across the loss and the return.
        EXPECT_EQ (program.output.getUnderruns(), 0);
    }
}

TEST_F (JackDeviceSettings, AStoredServerMissingAtTheStartIsSaidOnceAndOpenedWhenItAnswers)
{
    {
        Program first (file);
        first.chooseJack();
    }
    // With the stored server stopped, the second start cannot open JACK and stays on the clock.
    server.stop();
    Program second (file);
    second.startAsTheProgramDoes();
    ASSERT_TRUE (second.output.isUsingClock());

    // The server comes up while the program polls for it. It goes with the thread that started it,
    // so that thread stays until the end.
    juce::WaitableEvent checked;
    std::thread starter ([this, &checked] { EXPECT_TRUE (server.start()); checked.wait(); });
    const bool opened = pumpUntil ([&] { return second.output.isOnJack() && ! second.output.isUsingClock(); }, 10000);
    // Signalled before the join, because the starter thread waits on checked and join would
    // otherwise never return.
    checked.signal();
    starter.join();
    EXPECT_TRUE (opened) << logText();

    const auto log = logText();
    // The program keeps polling for the server, yet this message must appear exactly once.
    const juce::String missing = "audio device \"system\" not opened";
    EXPECT_TRUE (log.contains (missing)) << log;
    EXPECT_EQ (log.indexOf (missing), log.lastIndexOf (missing)) << "said once: " << log;
}
