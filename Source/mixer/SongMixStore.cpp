/*
 * Saves and restores each song's mix in a PropertiesFile under keys built from the song ID. Saving
 * copies strip levels into the shared MixState, writes every per-stem array and the pitch and
 * rate, and flushes the file. Restoring reads the master volume and the arrays into MixState, then
 * drives the strips, pitch and rate. The reset methods return the mixer and MixState to defaults.
 * restoreForSelectedSong chains reset, restore and apply. Per-stem keys use a 0-based index k,
 * while MixState arrays are 1-based, hence k + 1.
 */
#include "SongMixStore.h"
#include "MixState.h"
#include "StemMixer.h"
#include "base/PlayerLog.h"
#include "player/PlayerState.h"
#include "player/RateAndPitch.h"
#include "song/SongState.h"

namespace
{
    int numSongStems()
    {
        // Clamps the song's stem count to 0..maxStems, so no loop below runs past the arrays.
        return juce::jlimit (0, MixState::maxStems, songState().gStemListLen);
    }

    /** Level x 100 truncated toward zero, as the keys hold it; a level on the sliders' 0.01 grid
        keeps its exact percentage (0.29 x 100 is 28.999... in binary). */
    int percent (double level) { return (int) (level * 100.0 + 1.0e-9); }
}

SongMixStore::SongMixStore (StemMixer& m, RateAndPitch& rp) : mixer (m), rateAndPitch (rp) {}

juce::String SongMixStore::key (const char* format, const juce::String& songId)
{
    // %s needs a raw UTF-8 pointer. For example, ("songVol_%s", "abc") gives "songVol_abc".
    return juce::String::formatted (format, songId.toRawUTF8());
}

juce::String SongMixStore::key (const char* format, const juce::String& songId, int index)
{
    // For example, ("muteVals_%s[%d]", "abc", 2) gives "muteVals_abc[2]", which holds stem 3.
    return juce::String::formatted (format, songId.toRawUTF8(), index);
}

//==============================================================================
void SongMixStore::save_songmix (const juce::String& songId)
{
    if (props == nullptr || songId.isEmpty())
        return;
    auto& m = mixState();
    const int n = numSongStems();

    // Stored as an integer percent, so a volume of 0.8 is written as 80.
    props->setValue (key ("songVol_%s", songId), percent (mixer.getMasterVolume()));

    for (int stem = 1; stem <= n; ++stem)
    {
        // A stem without a strip keeps the levels MixState last captured for it.
        if (! mixer.hasStrip (stem))
            continue;
        m.leftSliderVals[(size_t) stem] = percent (mixer.getStrip (stem).left);
        m.rightSliderVals[(size_t) stem] = percent (mixer.getStrip (stem).right);
    }

    const std::pair<const char*, MixState::PerStem*> passes[] = {
        { "muteVals_%s[%d]", &m.muteVals },         { "soloVals_%s[%d]", &m.soloVals },
        { "quietVals_%s[%d]", &m.quietVals },       { "leftSliderVals_%s[%d]", &m.leftSliderVals },
        { "rightSliderVals_%s[%d]", &m.rightSliderVals }, { "outputPairs_%s[%d]", &m.outputPairs } };
    // Only stems 1..n are written, under indices 0..n-1.
    for (const auto& [format, values] : passes)
        for (int k = 0; k < n; ++k)
            props->setValue (key (format, songId, k), (*values)[(size_t) k + 1]);
    // Runs after the outputPairs pass, so both the new form and the older form of each stem's
    // outputs are stored.
    writeOlderOutputCodes (songId, n);

    const auto& s = playerState();
    props->setValue (key ("songPitch_%s", songId), s.gAvControlSetPitchValue);
    props->setValue (key ("songRate_%s", songId), s.gAvControlSetRateValue);
    // Written now, not after the store's save delay: a crash in between would lose the mix.
    const bool written = props->save();
    plog ("*** save_songmix " + songId + (written ? "" : ": the settings file could not be written"));
}

//==============================================================================
void SongMixStore::readStemFlags (const juce::String& songId, int numStems)
{
    readStemFlagsInto (*props, songId, numStems, mixState());
}

void SongMixStore::readStemFlagsInto (juce::PropertySet& settings, const juce::String& songId, int numStems, MixState& m)
{
    // The fallbacks match MixState::reset: 0 for the flags and 50 for the levels. Output pairs are
    // read separately because they may only exist in the older form.
    const std::tuple<const char*, MixState::PerStem*, int> passes[] = {
        { "muteVals_%s[%d]", &m.muteVals, 0 },          { "soloVals_%s[%d]", &m.soloVals, 0 },
        { "quietVals_%s[%d]", &m.quietVals, 0 },        { "leftSliderVals_%s[%d]", &m.leftSliderVals, 50 },
        { "rightSliderVals_%s[%d]", &m.rightSliderVals, 50 } };
    for (const auto& [format, values, fallback] : passes)
        for (int k = 0; k < numStems; ++k)
            (*values)[(size_t) k + 1] = settings.getIntValue (key (format, songId, k), fallback);
    readOutputPairsInto (settings, songId, numStems, m);
}

namespace
{
    // Mixes saved before any pair could be chosen hold 0 Main, 1 Monitor, 2 Both (none at all: Main).
    constexpr OutputPairs olderOutputs[] = { OutputPairs::main(), OutputPairs::monitor(), OutputPairs::both() };
}

void SongMixStore::readOutputPairsInto (juce::PropertySet& settings, const juce::String& songId, int numStems, MixState& m)
{
    for (int k = 0; k < numStems; ++k)
    {
        const auto pairsKey = key ("outputPairs_%s[%d]", songId, k);
        // An absent older key reads as 0 (Main). The clamp keeps any stored value inside
        // olderOutputs.
        const int olderCode = juce::jlimit (0, 2, settings.getIntValue (key ("busVals_%s[%d]", songId, k), 0));
        // The outputPairs key wins when present, and its bits pass through OutputPairs::fromBits.
        // For example, with no outputPairs key and busVals 2, the stem gets both().bits().
        m.outputPairs[(size_t) k + 1] = settings.containsKey (pairsKey)
                                          ? (int) OutputPairs::fromBits ((juce::uint32) settings.getIntValue (pairsKey)).bits()
                                          : (int) olderOutputs[olderCode].bits();
    }
}

void SongMixStore::writeOlderOutputCodes (const juce::String& songId, int numStems)
{
    // Kept for older versions of the program reading the same settings: their nearest choice.
    const auto& m = mixState();
    for (int k = 0; k < numStems; ++k)
    {
        const auto pairs = OutputPairs::fromBits ((juce::uint32) m.outputPairs[(size_t) k + 1]);
        // Monitor with Main gives 2, Monitor alone gives 1, and anything else gives 0, including
        // pairs the older codes cannot express.
        const int code = pairs.contains (OutputPairs::monitorPair) ? (pairs.contains (OutputPairs::mainPair) ? 2 : 1) : 0;
        props->setValue (key ("busVals_%s[%d]", songId, k), code);
    }
}

void SongMixStore::setStripLevelsFromSaved (int numStems)
{
    const auto& m = mixState();
    for (int stem = 1; stem <= numStems; ++stem)
        mixer.setLevels (stem, m.leftSliderVals[(size_t) stem] / 100.0, m.rightSliderVals[(size_t) stem] / 100.0);
}

bool SongMixStore::get_songmix (const juce::String& songId)
{
    // Without settings nothing is read, yet the result is still true.
    if (props == nullptr)
        return true;
    const int n = numSongStems();

    // A song never saved gets 80, which is 0.8.
    const double volume = props->getIntValue (key ("songVol_%s", songId), 80) / 100.0;
    mixer.restoreMasterVolume (volume);
    readStemFlags (songId, n);
    setStripLevelsFromSaved (n);

    rateAndPitch.restoreSaved (props->getDoubleValue (key ("songPitch_%s", songId), 0.0),
                               props->getDoubleValue (key ("songRate_%s", songId), 1.0));

    // Pitch and rate changes can touch the movie's levels: apply volume and levels once more.
    mixer.restoreMasterVolume (volume);
    setStripLevelsFromSaved (n);

    mixer.showStatesFromFlags();
    plog ("*** get_songmix " + songId);
    return true;
}

//==============================================================================
void SongMixStore::resetStems()
{
    auto& m = mixState();
    for (int stem = 1; stem <= MixState::maxStems; ++stem)
    {
        mixer.setSolo (stem, false, false);
        m.muteVals[(size_t) stem] = 0;
        m.outputPairs[(size_t) stem] = (int) OutputPairs::main().bits();
        mixer.resetStrip (stem);
    }
    // Applied once, after every stem has been reset.
    mixer.applyAllMix();
}

void SongMixStore::resetMix()
{
    // Pitch first, then the stems, then the rate (which may restart a playing movie).
    const bool wasPlaying = rateAndPitch.resetPitchForMix();
    resetStems();
    rateAndPitch.resetRateForMix (wasPlaying);
}

void SongMixStore::resetSongButtonMix()
{
    resetStems();
    if (mixer.isMasterMuted())
        mixer.setMasterMute (false);
    else
    {
        // On and off again clears every stem's flags and enables every track.
        mixer.setMasterMute (true);
        mixer.setMasterMute (false);
    }
    // Ends at defaultMasterVolume, 0.8, whichever mute branch ran.
    mixer.restoreMasterVolume (defaultMasterVolume);
}

void SongMixStore::restoreForSelectedSong (const juce::String& songId)
{
    // The reset comes first, so the stored values are laid over defaults rather than over the
    // previous song's mix.
    resetMix();
    get_songmix (songId);
    mixer.applyAllMix();
}

void SongMixStore::showMixOfPlayingSong (const juce::String& songId)
{
    // The display's neutral "0" comes from the reset a selection does; the movie needs no reset.
    playerState().rateDisplayNeutral = true;
    // Unlike restoreForSelectedSong, there is no resetMix here, so the playing movie is left
    // alone.
    get_songmix (songId);
    mixer.applyAllMix();
}
