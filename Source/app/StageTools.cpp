/*
 * Owns the audio device settings, the MIDI foot-switch handler and the remote, and wires the
 * device settings' callbacks to the AudioOutput. The constructor connects system outputs, restores
 * the stored device, installs the handlers for a missing device, a returning device and a stored
 * device becoming available, pushes the stored pair levels to the playing movie and registers the
 * pedals for MIDI input; the destructor removes that registration. exportPracticeMix hands the
 * loaded movie, with its rate and pitch, to the export window.
 */
#include "StageTools.h"
#include "player/MovieEngineState.h"
#include "player/PlayerState.h"
#include "stage/AudioMidiSettingsComponent.h"
#include "stage/ExportPracticeMixComponent.h"
#include "stage/PracticeMixExport.h"

namespace
{
    // Asked of a device that offers a choice; each song is heard at its own rate whatever the device's.
    constexpr double deviceRate = 44100.0;

    /** An output pair's level on the movie that plays (8.8 fixed point, as the engine takes volumes). */
    void applyPairLevelToMovie (int pair, double level)
    {
        // Nothing happens while no movie is loaded; a level of 1.0 becomes 256 and 0.5 becomes
        // 128.
        if (auto& movie = movieEngine().gDestMovie)
            movie->setPairVolume (pair, juce::roundToInt (level * 256.0));
    }
}

StageTools::StageTools (AudioOutput& outputToUse, juce::PropertiesFile* settingsToUse, MidiFootControl::Handlers pedalHandlers,
                        StageRemote::Player remotePlayer)
    : output (outputToUse), settings (settingsToUse),
      deviceSettings (output.getDeviceManager(), settings),
      pedals (std::move (pedalHandlers), settings),
      remote (settings, std::move (remotePlayer))
{
    output.setConnectToSystemOutputs (deviceSettings.getConnectToSystemOutputs());
    deviceSettings.onConnectToSystemOutputsChanged = [this] (bool connect) { output.setConnectToSystemOutputs (connect); };
    // Restoring runs before onNoDevice, onDeviceBack and onStoredDeviceAvailable are assigned
    // below, so those handlers are not yet set while it runs.
    restoreDeviceChoice();
    deviceSettings.onNoDevice = [this] { output.openWithClock (deviceRate); };
    deviceSettings.onDeviceBack = [this]
    {
        deviceSettings.reopenChoice ([this] (const juce::XmlElement* choice) { output.open (deviceRate, 600, choice); });
    };
    deviceSettings.onStoredDeviceAvailable = [this] { output.open (deviceRate, 600, deviceSettings.storedChoice().get()); };
    deviceSettings.countDropouts = [this] { return output.getDropouts(); };
    deviceSettings.onPairLevelChanged = [] (int pair, double level) { applyPairLevelToMovie (pair, level); };
    applyPairLevels();
    // An empty identifier registers the pedals for input from all enabled MIDI devices; the
    // destructor removes the same registration before pedals is destroyed.
    output.getDeviceManager().addMidiInputDeviceCallback ({}, &pedals);
}

void StageTools::restoreDeviceChoice()
{
    // The device the user chose comes back; a missing one gives the default device (or the clock) and a log line.
    deviceSettings.restoreAtStart (output.isUsingClock(), [this] (const juce::XmlElement& choice) { output.open (deviceRate, 600, &choice); },
                                   AudioOutput::maxOutputs);
}

StageTools::~StageTools()
{
    output.getDeviceManager().removeMidiInputDeviceCallback ({}, &pedals);
}

void StageTools::applyPairLevels()
{
    // The range is inclusive at both ends, from monitorPair through maxPairs.
    for (int pair = OutputPairs::monitorPair; pair <= OutputPairs::maxPairs; ++pair)
        applyPairLevelToMovie (pair, deviceSettings.getPairLevel (pair));
}

void StageTools::showAudioAndMidiSettings()
{
    AudioMidiSettingsComponent::show (deviceSettings, &pedals, AudioOutput::maxOutputs, &remote);
}

bool StageTools::exportPracticeMix (QuickTimeMovieComponent& player, const juce::String& songTitle,
                                    const SectionModelData& sections)
{
    auto* movie = player.serviceMovie();
    // The export window is shown only when both a movie and a loaded song exist; otherwise the
    // caller gets false.
    if (movie == nullptr || ! playerState().gSongLoaded)
        return false;
    const auto& state = playerState();
    auto mix = PracticeMixOptions::fromMovie (*movie, state.gRateValue / 20.0, state.gPitchValue * 100.0);
    ExportPracticeMixComponent::show (std::make_unique<ExportPracticeMixComponent> (
        movie->getMedia(), mix, songTitle, ExportPracticeMixComponent::sectionsOf (sections), settings));
    return true;
}
