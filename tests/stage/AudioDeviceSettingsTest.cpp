/*
 * Tests that AudioDeviceSettings stores the chosen output device and buffer size in a settings
 * file and brings them back on the next start. The device manager is given a fake device type that
 * offers only the names each test passes in. Most tests build a ProgramRun inside a scope, store,
 * then build a second run on the same file, so the choice travels through the file and not through
 * memory. The fixture creates the player log before each test and shuts it down after, so a test
 * can search that run's log text. Other tests cover device loss and return, per-pair levels, and a
 * device switch in the middle of playback.
 */
#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "../ui/FakeAudioDevice.h"
#include "base/PlayerLog.h"
#include "engine/AudioOutput.h"
#include "engine/OfflineRender.h"
#include "stage/AudioDeviceSettings.h"
#include "support/SyntheticSong.h"
#include "support/TestHome.h"
#include <thread>

namespace
{
    /** One run of the program: a device manager offering some fake devices, opened on the
        default one as the output does at start, and the settings file. */
    struct ProgramRun
    {
        // The manager is initialised with no inputs, two outputs and no saved state, and the final
        // true lets it open a default device on its own; with both fake names offered, the tests
        // expect that default to be "Fake Out".
        ProgramRun (const juce::File& settingsFile, juce::StringArray devices)
            : settings (settingsFile, SettingsStore::options())
        {
            auto t = std::make_unique<FakeAudioDeviceType> (std::move (devices));
            // The raw pointer is kept before ownership moves into the manager, and it stays valid
            // for as long as the manager lives.
            type = t.get();
            manager.addAudioDeviceType (std::move (t));
            manager.initialise (0, 2, nullptr, true);
        }

        juce::String deviceName() const
        {
            auto* d = manager.getCurrentAudioDevice();
            // Gives an empty name when nothing is open, as with an empty device list.
            return d != nullptr ? d->getName() : juce::String();
        }

        // A zero buffer size asks JUCE for the device's default size, and an empty name asks for
        // no output device; setAudioDeviceSetup returns an empty error string on success.
        void choose (const juce::String& name, int bufferSize = 0)
        {
            auto setup = manager.getAudioDeviceSetup();
            setup.outputDeviceName = name;
            setup.bufferSize = bufferSize;
            EXPECT_TRUE (manager.setAudioDeviceSetup (setup, true).isEmpty());
        }

        juce::PropertiesFile settings;
        juce::AudioDeviceManager manager;
        FakeAudioDeviceType* type = nullptr;
    };

    struct AudioDeviceSettingsTest : ::testing::Test
    {
        // Each test logs into its own test home, so logText only sees lines written during that
        // test.
        void SetUp() override { PlayerLog::create (home.path().getChildFile ("logs"), juce::Time::getCurrentTime()); }
        void TearDown() override { PlayerLog::shutdown(); }

        static juce::String logText() { return PlayerLog::get()->getLogFile().loadFileAsString(); }
        // Runs the message loop for the given number of milliseconds, so device-change
        // notifications that are posted asynchronously reach the callbacks before the checks.
        static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

        TestHome home;
        // Every ProgramRun in a test opens this same file, so a later run reads what an earlier
        // one stored.
        juce::File file = home.path().getChildFile ("devices.settings");
        const juce::StringArray bothDevices { "Fake Out", "Fake USB" };
    };
}

TEST_F (AudioDeviceSettingsTest, TheChoiceSurvivesARestart)
{
    {
        ProgramRun first (file, bothDevices);
        AudioDeviceSettings devices (first.manager, &first.settings);
        // A new file holds no choice, so restore leaves the default device open.
        EXPECT_EQ (devices.restore(), AudioDeviceSettings::Outcome::nothingStored);
        EXPECT_EQ (first.deviceName(), "Fake Out");
        first.choose ("Fake USB", 256);
        devices.store();
    }
    ProgramRun second (file, bothDevices);
    EXPECT_EQ (second.deviceName(), "Fake Out");   // what the output opens before the choice comes back
    AudioDeviceSettings devices (second.manager, &second.settings);
    // The second run starts on the default device, and restore reopens the stored device with the
    // stored buffer size of 256.
    EXPECT_EQ (devices.restore(), AudioDeviceSettings::Outcome::restored);
    EXPECT_EQ (second.deviceName(), "Fake USB");
    EXPECT_EQ (second.manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256);
    EXPECT_TRUE (logText().contains ("audio device \"Fake USB\" restored"));
}

TEST_F (AudioDeviceSettingsTest, AMissingStoredDeviceFallsBackToTheDefaultAndKeepsTheChoice)
{
    {
        ProgramRun first (file, bothDevices);
        AudioDeviceSettings devices (first.manager, &first.settings);
        first.choose ("Fake USB");
        devices.store();
    }
    {
        // The stored "Fake USB" is no longer offered, so restore has to fall back to the default.
        ProgramRun unplugged (file, { "Fake Out" });
        AudioDeviceSettings devices (unplugged.manager, &unplugged.settings);
        EXPECT_EQ (devices.restore(), AudioDeviceSettings::Outcome::defaultDevice);
        EXPECT_EQ (unplugged.deviceName(), "Fake Out");
        EXPECT_TRUE (logText().contains ("audio device \"Fake USB\" not found: using the default device \"Fake Out\""))
            << logText();
        devices.store();   // even a store while on the default device keeps the interface chosen
    }
    ProgramRun pluggedAgain (file, bothDevices);
    AudioDeviceSettings devices (pluggedAgain.manager, &pluggedAgain.settings);
    EXPECT_EQ (devices.restore(), AudioDeviceSettings::Outcome::restored);
    EXPECT_EQ (pluggedAgain.deviceName(), "Fake USB");
}

TEST_F (AudioDeviceSettingsTest, NoDeviceAtAllIsReportedForTheClock)
{
    {
        ProgramRun first (file, bothDevices);
        AudioDeviceSettings devices (first.manager, &first.settings);
        first.choose ("Fake USB");
        devices.store();
    }
    // With no devices offered, the manager opens nothing and restore can only report noDevice.
    ProgramRun bare (file, {});
    EXPECT_EQ (bare.deviceName(), "");
    AudioDeviceSettings devices (bare.manager, &bare.settings);
    EXPECT_EQ (devices.restore(), AudioDeviceSettings::Outcome::noDevice);
    EXPECT_TRUE (logText().contains ("no audio device, playing on the clock")) << logText();
}

TEST_F (AudioDeviceSettingsTest, NoneChosenOnceDoesNotSilenceTheNextStart)
{
    {
        ProgramRun first (file, bothDevices);
        AudioDeviceSettings devices (first.manager, &first.settings);
        // Storing an empty choice does not count as a stored choice: restore reports
        // nothingStored, and the default device is opened instead of leaving the next start
        // silent.
        first.choose ({});
        devices.store();
    }
    ProgramRun second (file, bothDevices);
    AudioDeviceSettings devices (second.manager, &second.settings);
    EXPECT_EQ (devices.restore(), AudioDeviceSettings::Outcome::nothingStored);
    EXPECT_EQ (second.deviceName(), "Fake Out");
}

TEST_F (AudioDeviceSettingsTest, LosingTheDeviceAndGettingOneBackAreAnnouncedOnce)
{
    ProgramRun run (file, bothDevices);
    AudioDeviceSettings devices (run.manager, &run.settings);
    juce::StringArray events;
    // The callbacks append to events in the order they fire, so the expectations check both the
    // count and the order.
    devices.onNoDevice = [&] { events.add ("none"); };
    devices.onDeviceBack = [&] { events.add ("back"); };

    run.choose ("Fake USB");
    pump (400);
    // Moving from one device to another is not a loss, so neither callback fires.
    EXPECT_TRUE (events.isEmpty());

    run.choose ({});
    pump (400);
    // Choosing no device and then closing are two changes, but "none" is expected only once.
    run.manager.closeAudioDevice();
    pump (400);
    EXPECT_EQ (events, juce::StringArray ("none"));

    run.choose ("Fake USB");
    pump (400);
    EXPECT_EQ (events, juce::StringArray ({ "none", "back" }));
}

TEST_F (AudioDeviceSettingsTest, ReopeningTheOutputKeepsTheDeviceJustChosen)
{
    ProgramRun run (file, bothDevices);
    AudioDeviceSettings devices (run.manager, &run.settings);
    run.choose ("Fake USB", 256);
    int opened = 0;
    // reopenChoice hands the current choice to the callback as XML; the callback reopens the
    // manager with it, as the output does, and must run exactly once.
    devices.reopenChoice ([&] (const juce::XmlElement* choice)
    {
        ++opened;
        // A failing ASSERT here returns from the lambda only, and the checks after the call still
        // run.
        ASSERT_NE (choice, nullptr);
        run.manager.initialise (0, 2, choice, true);   // as the output opens the choice it is given
    });
    EXPECT_EQ (opened, 1);
    EXPECT_EQ (run.deviceName(), "Fake USB");
    EXPECT_EQ (run.manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 256);
}

TEST_F (AudioDeviceSettingsTest, EachPairsLevelIsKeptWithinRangeAndComesBack)
{
    {
        ProgramRun first (file, bothDevices);
        AudioDeviceSettings devices (first.manager, &first.settings);
        EXPECT_EQ (devices.getPairLevel (2), 1.0);
        std::vector<double> heard;
        devices.onPairLevelChanged = [&heard] (int, double level) { heard.push_back (level); };
        // Levels are clamped to 0..1 before the callback hears them: 1.7 becomes 1.0 and -0.2
        // becomes 0.0, while 0.35 and pair 5's 0.6 pass unchanged.
        devices.setPairLevel (2, 1.7);
        devices.setPairLevel (2, -0.2);
        devices.setPairLevel (2, 0.35);
        devices.setPairLevel (5, 0.6);
        EXPECT_EQ (heard, (std::vector<double> { 1.0, 0.0, 0.35, 0.6 }));
        // The Monitor keeps the key it always had, so older settings keep their level.
        EXPECT_DOUBLE_EQ (first.settings.getDoubleValue ("monitorLevel"), 0.35);
    }
    ProgramRun second (file, bothDevices);
    AudioDeviceSettings devices (second.manager, &second.settings);
    EXPECT_DOUBLE_EQ (devices.getPairLevel (2), 0.35);
    EXPECT_DOUBLE_EQ (devices.getPairLevel (5), 0.6);
    // A pair that was never set reads back as 1.0 in the new run.
    EXPECT_DOUBLE_EQ (devices.getPairLevel (3), 1.0);
}

TEST_F (AudioDeviceSettingsTest, SwitchingTheDeviceWhilePlayingContinuesAtTheSamePosition)
{
    constexpr double rate = FakeAudioDevice::sampleRate;
    auto song = SyntheticSong::noiseSong (1, 5.0, rate);
    // The offline player plays the whole five-second noise song through an edit list that covers 0
    // to 5 seconds.
    MoviePlayer player (song, MoviePlayer::Mode::offline);
    player.setEditList (OfflineRender::editListFor ({ { 0.0, 5.0 } }, rate));
    player.start();

    AudioOutput output;
    auto& manager = output.getDeviceManager();
    auto t = std::make_unique<FakeAudioDeviceType> (bothDevices);
    auto* type = t.get();
    manager.addAudioDeviceType (std::move (t));

    // The output waits for a first callback before it trusts a device: give it some while it waits.
    std::atomic<bool> opening { true };
    // While open() waits, this thread renders one block every 2 ms on whichever fake device was
    // created last, so the output sees callbacks coming in.
    std::thread device ([&]
    {
        while (opening)
        {
            if (auto* d = type->lastCreated; d != nullptr && d->isPlaying())
                d->render (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    output.open (rate, 2000);
    // The thread is stopped only after open() returns, so callbacks keep arriving for the whole
    // wait.
    opening = false;
    device.join();
    ASSERT_FALSE (output.isUsingClock());
    output.setPlayer (&player);

    // Renders the given number of blocks on the device created last; after the switch below, that
    // is the newly created "Fake USB".
    auto heard = [&] (int blocks) { return type->lastCreated->render (blocks); };
    // Twenty blocks before the switch move the position past zero.
    const auto before = heard (20);
    const auto positionBefore = player.getPosition();
    ASSERT_GT (positionBefore, 0);

    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake USB";
    ASSERT_TRUE (manager.setAudioDeviceSetup (setup, true).isEmpty());
    ASSERT_EQ (manager.getCurrentAudioDevice()->getName(), "Fake USB");
    const auto after = heard (4);
    output.setPlayer (nullptr);

    // The next block is the song's next sample: nothing lost, nothing repeated.
    ASSERT_EQ (after.size(), 4u * FakeAudioDevice::blockSize);
    const auto& source = song->getTrackSamples (1);
    // Four blocks after the switch move the position by exactly 4 × blockSize from where it stood.
    EXPECT_EQ (player.getPosition(), positionBefore + 4 * FakeAudioDevice::blockSize);
    // The last sample before the switch is song sample positionBefore − 1, and the first 16
    // samples after it start at positionBefore, so no sample is skipped or played twice.
    EXPECT_EQ (before.back(), source.getSample (0, (int) positionBefore - 1));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (after[(size_t) i], source.getSample (0, (int) positionBefore + i)) << i;
}
