#include "StageTools.h"
#include "player/MovieEngineState.h"
#include "player/PlayerState.h"
#include "stage/AudioMidiSettingsComponent.h"
#include "stage/ExportPracticeMixComponent.h"
#include "stage/PracticeMixExport.h"

namespace
{
    constexpr double songRate = 44100.0;

    /** The in-ear bus level on the movie that plays (8.8 fixed point, as the engine takes volumes). */
    void applyMonitorLevelToMovie (double level)
    {
        if (auto& movie = movieEngine().gDestMovie)
            movie->setMonitorVolume (juce::roundToInt (level * 256.0));
    }
}

StageTools::StageTools (AudioOutput& outputToUse, juce::PropertiesFile* settingsToUse, MidiFootControl::Handlers pedalHandlers,
                        StageRemote::Player remotePlayer)
    : output (outputToUse), settings (settingsToUse),
      deviceSettings (output.getDeviceManager(), settings),
      pedals (std::move (pedalHandlers), settings),
      remote (settings, std::move (remotePlayer))
{
    // The device the user chose comes back; a missing one gives the default device and a log line.
    if (! output.isUsingClock())
        deviceSettings.restore();
    deviceSettings.onNoDevice = [this] { output.openWithClock (songRate); };
    deviceSettings.onDeviceBack = [this] { deviceSettings.reopenChoice ([this] { output.open (songRate); }); };
    deviceSettings.onMonitorLevelChanged = [] (double level) { applyMonitorLevelToMovie (level); };
    applyMonitorLevel();
    output.getDeviceManager().addMidiInputDeviceCallback ({}, &pedals);
}

StageTools::~StageTools()
{
    output.getDeviceManager().removeMidiInputDeviceCallback ({}, &pedals);
}

void StageTools::applyMonitorLevel()
{
    applyMonitorLevelToMovie (deviceSettings.getMonitorLevel());
}

void StageTools::showAudioAndMidiSettings()
{
    AudioMidiSettingsComponent::show (deviceSettings, &pedals, 4, &remote);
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
