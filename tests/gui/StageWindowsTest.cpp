/*
 * Exercises the stage windows: the audio and MIDI settings window, the MIDI pedal bindings table
 * and the practice-mix export dialog. They run against a fake audio device type, a settings file
 * in a test home, and a MidiFootControl whose key callback records key descriptions. Each test
 * changes choices through the window's controls and checks what reached AudioDeviceSettings, the
 * pedals, the settings file, or the exported file and log.
 */
#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "../ui/FakeAudioDevice.h"
#include "base/PlayerLog.h"
#include "control/MidiBindingsComponent.h"
#include "stage/AudioMidiSettingsComponent.h"
#include "stage/ExportPracticeMixComponent.h"
#include "song/SectionModelData.h"
#include "../support/SyntheticSong.h"
#include "../support/TestHome.h"

namespace
{
    /** Runs the message loop until the condition holds; the limit is for a machine busy with other tests. */
    bool pumpUntil (const std::function<bool()>& condition)
    {
        // Allows up to 30 s for the condition before giving up.
        const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
        while (! condition() && juce::Time::getMillisecondCounter() < giveUp)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    struct StageWindows : ::testing::Test
    {
        StageWindows()
        {
            // The fake device type offers two output devices; the manager then opens with no
            // inputs, two outputs, no saved state and the default device.
            manager.addAudioDeviceType (std::make_unique<FakeAudioDeviceType> (juce::StringArray { "Fake Out", "Fake USB" }));
            manager.initialise (0, 2, nullptr, true);
        }

        // Members are built in declaration order: the test home before the settings file, and the
        // manager before the AudioDeviceSettings that wraps it.
        TestHome home;
        juce::PropertiesFile settings { home.path().getChildFile ("stage.settings"), SettingsStore::options() };
        juce::AudioDeviceManager manager;
        AudioDeviceSettings devices { manager, &settings };
        juce::StringArray presses;
        // The first callback records each key press's text and reports it handled; the other two
        // are left empty.
        MidiFootControl pedals { { [this] (const juce::KeyPress& k) { presses.add (k.getTextDescription()); return true; }, {}, {} },
                                 &settings };
    };
}

TEST_F (StageWindows, SettingsWindowStoresEveryDeviceChangeAndTheMonitorLevel)
{
    AudioMidiSettingsComponent window (devices, &pedals);
    window.setSize (520, 720);
    EXPECT_TRUE (window.getSelector().isVisible());

    auto setup = manager.getAudioDeviceSetup();
    setup.outputDeviceName = "Fake USB";
    setup.bufferSize = 256;
    manager.setAudioDeviceSetup (setup, true);
    // The device state reaches the settings file asynchronously, so the loop is pumped until the
    // XML appears.
    ASSERT_TRUE (pumpUntil ([this] { return settings.getXmlValue (AudioDeviceSettings::deviceStateKey) != nullptr; }));
    EXPECT_EQ (settings.getXmlValue (AudioDeviceSettings::deviceStateKey)->getStringAttribute ("audioOutputDeviceName"), "Fake USB");

    // Output-level slider 2 drives the level of output pair 2.
    window.getOutputLevels().getSlider (2)->setValue (0.4, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (devices.getPairLevel (2), 0.4);

    if (auto folder = juce::SystemStats::getEnvironmentVariable ("QV_SNAPSHOT_DIR", {}); folder.isNotEmpty())
    {
        // How the README's picture of the window is made.
        juce::PNGImageFormat png;
        juce::FileOutputStream out (juce::File (folder).getChildFile ("audio-midi-settings.png"));
        out.setPosition (0);
        // Moving to the start and truncating makes an existing picture file be overwritten instead
        // of appended to.
        out.truncate();
        png.writeImageToStream (window.createComponentSnapshot (window.getLocalBounds()), out);
    }
}

TEST_F (StageWindows, SettingsWindowKeepsTheSystemWiringChoiceAndShowsTheDropouts)
{
    int dropouts = 0;
    // The dropout count is polled, so the label changes only after the loop has run. It uses the
    // singular "dropout" for a count of 1.
    devices.countDropouts = [&dropouts] { return dropouts; };
    std::vector<bool> applied;
    devices.onConnectToSystemOutputsChanged = [&applied] (bool connect) { applied.push_back (connect); };

    {
        AudioMidiSettingsComponent window (devices, &pedals);
        EXPECT_TRUE (window.getConnectButton().getToggleState()) << "on until set";
        EXPECT_EQ (window.getDropoutsLabel().getText(), "0 dropouts since start");

        // Clicking turns the default "on" off; the new choice reaches the callback as false and is
        // kept in the settings.
        window.getConnectButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return ! applied.empty(); }));
        EXPECT_EQ (applied, std::vector<bool> { false });
        EXPECT_FALSE (devices.getConnectToSystemOutputs());

        dropouts = 1;
        EXPECT_TRUE (pumpUntil ([&] { return window.getDropoutsLabel().getText() == "1 dropout since start"; }));
        dropouts = 7;
        EXPECT_TRUE (pumpUntil ([&] { return window.getDropoutsLabel().getText() == "7 dropouts since start"; }));
    }
    // A fresh AudioDeviceSettings on the same settings file reads the stored choice back. The
    // window works without pedals, given nullptr.
    AudioDeviceSettings afterRestart { manager, &settings };
    AudioMidiSettingsComponent window (afterRestart, nullptr);
    EXPECT_FALSE (window.getConnectButton().getToggleState()) << "the choice is kept";
}

TEST_F (StageWindows, BindingsTableLearnsAndClears)
{
    MidiBindingsComponent table (pedals);
    const auto& actions = StageActions::actions();
    // The row for an action is its index in StageActions::actions().
    const int nextSong = (int) (std::find_if (actions.begin(), actions.end(), [] (auto& a) { return a.id == "nextSong"; }) - actions.begin());

    table.selectRow (nextSong);
    table.learnSelected();
    EXPECT_EQ (table.pedalText (nextSong), "Press a pedal...");
    // In learn mode, the first controller message becomes the binding and is not passed on as a
    // key press.
    pedals.handleMessage (juce::MidiMessage::controllerEvent (1, 64, 127));
    EXPECT_EQ (table.pedalText (nextSong), "CC 64 (ch 1)");
    EXPECT_TRUE (presses.isEmpty());

    // The release (value 0) produces no key press; the following press (127) produces exactly one
    // right-arrow press.
    pedals.handleMessage (juce::MidiMessage::controllerEvent (1, 64, 0));
    pedals.handleMessage (juce::MidiMessage::controllerEvent (1, 64, 127));
    EXPECT_EQ (presses, juce::StringArray (juce::KeyPress (juce::KeyPress::rightKey).getTextDescription()));

    table.clearSelected();
    EXPECT_EQ (table.pedalText (nextSong), "");
    EXPECT_FALSE (pedals.bindingFor ("nextSong").has_value());
}

TEST_F (StageWindows, ExportDialogTurnsItsChoicesIntoOptionsAndAFile)
{
    auto song = SyntheticSong::noiseSong (2, 6.0);
    SectionModelData data;
    data.appendSection (0.0f, 2.0f, "Intro");
    data.appendSection (2.0f, 4.0f, "Verse");
    data.appendSection (4.0f, 6.0f, "Chorus");
    PracticeMixOptions mix;
    mix.request.rate = 0.9;
    mix.request.pitchCents = -200;
    mix.request.mutedTracks = { 2 };

    const auto folder = home.path().getChildFile ("mixes");
    {
        ExportPracticeMixComponent dialog (song, mix, "Basic Groove", ExportPracticeMixComponent::sectionsOf (data), &settings);
        EXPECT_TRUE (dialog.chosenOptions().request.ranges.empty());   // the whole song by default
        dialog.setFolder (folder);
        // Sections 1 to 2 run from Verse's start at 2 to Chorus's end at 6. Repeating that 3 times
        // gives three identical ranges of {2.0, 6.0}.
        dialog.setSectionRange (1, 2, 3);
        dialog.setFormat (PracticeMixOptions::Format::flac);

        const auto options = dialog.chosenOptions();
        EXPECT_EQ (options.request.ranges, (std::vector<std::pair<double, double>> (3, { 2.0, 6.0 })));
        EXPECT_EQ (options.request.mutedTracks, std::vector<int> { 2 });
        EXPECT_EQ (options.format, PracticeMixOptions::Format::flac);
        // The name is built from the title, the rate of 0.9 shown as 90%, and the pitch of -200
        // cents shown as -2, with the chosen format's extension.
        EXPECT_EQ (dialog.chosenFile(), folder.getChildFile ("Basic Groove (90%, -2).flac"));

        bool finished = false, ok = false;
        dialog.onExportFinished = [&] (bool success, const juce::String&) { finished = true; ok = success; };
        dialog.startExport();
        // The export finishes asynchronously and reports back through onExportFinished.
        ASSERT_TRUE (pumpUntil ([&finished] { return finished; }));
        EXPECT_TRUE (ok);
        EXPECT_TRUE (dialog.chosenFile().existsAsFile());
    }
    // The folder is remembered.
    ExportPracticeMixComponent again (song, mix, "Basic Groove", {}, &settings);
    EXPECT_EQ (again.getFolder(), folder);
}

TEST_F (StageWindows, ExportsSayInTheLogWhenTheyStartEndAndFail)
{
    const auto logFolder = home.path().getChildFile ("logs");
    PlayerLog::create (logFolder, juce::Time::getCurrentTime());
    auto song = SyntheticSong::noiseSong (2, 2.0);
    // A plain file stands where the folder should be, so the second export fails.
    const auto notAFolder = home.path().getChildFile ("a file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));

    for (const auto& folder : { home.path().getChildFile ("mixes"), notAFolder })
    {
        ExportPracticeMixComponent dialog (song, {}, "Groove", {}, &settings);
        dialog.setFolder (folder);
        bool finished = false;
        dialog.onExportFinished = [&finished] (bool, const juce::String&) { finished = true; };
        dialog.startExport();
        ASSERT_TRUE (pumpUntil ([&finished] { return finished; }));
    }
    PlayerLog::shutdown();

    // The log is the first file found in the log folder, read after PlayerLog has been shut down.
    const auto log = logFolder.findChildFiles (juce::File::findFiles, false)[0].loadFileAsString();
    const auto mixes = home.path().getChildFile ("mixes").getFullPathName();
    EXPECT_TRUE (log.contains ("*** practice mix export started: " + mixes)) << log;
    EXPECT_TRUE (log.contains ("*** practice mix export finished: " + mixes)) << log;
    EXPECT_TRUE (log.contains ("*** practice mix export started: " + notAFolder.getFullPathName())) << log;
    EXPECT_TRUE (log.contains ("*** practice mix export failed: ")) << log;
}
