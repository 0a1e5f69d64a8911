#include "StageTools.h"
#include "player/MovieEngineState.h"
#include "player/PlayerState.h"
#include "stage/AudioMidiSettingsComponent.h"
#include "stage/ExportPracticeMixComponent.h"
#include "stage/PracticeMixExport.h"

namespace
{
    constexpr double songRate = 44100.0;

    /** An output pair's level on the movie that plays (8.8 fixed point, as the engine takes volumes). */
    void applyPairLevelToMovie (int pair, double level)
    {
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
    restoreDeviceChoice();
    deviceSettings.onNoDevice = [this] { output.openWithClock (songRate); };
    deviceSettings.onDeviceBack = [this]
    {
        deviceSettings.reopenChoice ([this] (const juce::XmlElement* choice) { output.open (songRate, 600, choice); });
    };
    deviceSettings.onStoredDeviceAvailable = [this] { output.open (songRate, 600, deviceSettings.storedChoice().get()); };
    deviceSettings.countDropouts = [this] { return output.getUnderruns() + output.getDeviceXruns(); };
    deviceSettings.onPairLevelChanged = [] (int pair, double level) { applyPairLevelToMovie (pair, level); };
    applyPairLevels();
    output.getDeviceManager().addMidiInputDeviceCallback ({}, &pedals);
}

void StageTools::restoreDeviceChoice()
{
    // The device the user chose comes back; a missing one gives the default device and a log line.
    if (! output.isUsingClock())
        deviceSettings.restore (AudioOutput::maxOutputs);
    // With no default device (a JACK-only rig), the chosen one is tried all the same.
    else if (auto choice = deviceSettings.storedChoice())
        output.open (songRate, 600, choice.get());
    deviceSettings.takeCurrentState();
}

StageTools::~StageTools()
{
    output.getDeviceManager().removeMidiInputDeviceCallback ({}, &pedals);
}

void StageTools::applyPairLevels()
{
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
    if (movie == nullptr || ! playerState().gSongLoaded)
        return false;
    const auto& state = playerState();
    auto mix = PracticeMixOptions::fromMovie (*movie, state.gRateValue / 20.0, state.gPitchValue * 100.0);
    ExportPracticeMixComponent::show (std::make_unique<ExportPracticeMixComponent> (
        movie->getMedia(), mix, songTitle, ExportPracticeMixComponent::sectionsOf (sections), settings));
    return true;
}
