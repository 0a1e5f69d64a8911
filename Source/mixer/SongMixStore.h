#pragma once
#include <juce_data_structures/juce_data_structures.h>

class StemMixer;
struct MixState;
class RateAndPitch;
class QuickTimeMovieComponent;

/** Each song's mix in the settings: master volume, every stem's flags and levels,
    pitch and rate, under keys built from the song ID. Restored on every selection of
    a song, saved only when the user asks. Message thread only. */
class SongMixStore
{
public:
    SongMixStore (StemMixer& mixer, RateAndPitch& rateAndPitch);

    /** The settings to use; nullptr while they are not open (both operations then do nothing). */
    void setSettings (juce::PropertiesFile* settings) { props = settings; }

    /** Writes the song's mix and the settings file at once. Does nothing without settings or a song ID. */
    void save_songmix (const juce::String& songId);

    /** Restores the song's mix, defaults for what was never saved. The caller applies the
        enable rule afterwards. Returns true. */
    bool get_songmix (const juce::String& songId);

    /** The player's defaults (rate, pitch, every stem), the store untouched. */
    void resetMix();

    /** The mix part of the reset-song button, after the rate and pitch were reset:
        every stem's defaults, master mute off, master volume 0.8. */
    void resetSongButtonMix();

    /** Selecting a song for playing: reset, restore the song's mix, apply it. */
    void restoreForSelectedSong (const juce::String& songId);

    /** A song that already plays with its mix (a segue's takeover): the strips and the tempo
        and key displays show it as a selection would, without resetting the playing movie. */
    void showMixOfPlayingSong (const juce::String& songId);

    /** A settings key with the song ID, and a stem index when the format has one. */
    static juce::String key (const char* format, const juce::String& songId);
    static juce::String key (const char* format, const juce::String& songId, int index);

    /** A song's stored stem flags and levels into a mix state (defaults for what was never saved). */
    static void readStemFlagsInto (juce::PropertySet& settings, const juce::String& songId, int numStems, MixState& flags);

    static constexpr double defaultMasterVolume = 0.8;

private:
    void resetStems();
    static void readOutputPairsInto (juce::PropertySet& settings, const juce::String& songId, int numStems, MixState& flags);
    void writeOlderOutputCodes (const juce::String& songId, int numStems);
    void readStemFlags (const juce::String& songId, int numStems);
    void setStripLevelsFromSaved (int numStems);

    StemMixer& mixer;
    RateAndPitch& rateAndPitch;
    juce::PropertiesFile* props = nullptr;
};
