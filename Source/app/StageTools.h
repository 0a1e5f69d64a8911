#pragma once
#include "control/MidiFootControl.h"
#include "engine/AudioOutput.h"
#include "player/QuickTimeMovieComponent.h"
#include "remote/StageRemote.h"
#include "song/SectionModelData.h"
#include "stage/AudioDeviceSettings.h"

/** What musicians use on stage and at home beyond the player itself: the audio and MIDI
    settings (device, buffer, outputs, foot switches), the band's remote and the practice-mix
    export. */
class StageTools
{
public:
    StageTools (AudioOutput& output, juce::PropertiesFile* settings, MidiFootControl::Handlers pedalHandlers,
                StageRemote::Player remotePlayer);
    ~StageTools();

    /** The stored output pair levels on the movie that plays (a newly loaded song has its own movie). */
    void applyPairLevels();

    /** The gear button: the "Audio and MIDI Settings" window. */
    void showAudioAndMidiSettings();

    /** "Export Practice Mix...": the loaded song with its mix, tempo and key; false without a song. */
    bool exportPracticeMix (QuickTimeMovieComponent& player, const juce::String& songTitle,
                            const SectionModelData& sections);

private:
    void restoreDeviceChoice();

    AudioOutput& output;
    juce::PropertiesFile* settings;
    AudioDeviceSettings deviceSettings;
    MidiFootControl pedals;
    StageRemote remote;
};
