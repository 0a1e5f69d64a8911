/*
 * Holds each stem's strip values and the mute, solo and quiet flags kept in the shared mix state,
 * and turns them into the player's track volume, balance, output and enable calls. Strip and
 * master controls call the public setters. Each setter clamps its input, updates the strip or the
 * mix state, reaches the player only when its guards allow, and then tells listeners through
 * changed or tell. Stem numbers are 1-based throughout, while the strips array is 0-based, so stem
 * n lives at index n - 1.
 */
#include "StemMixer.h"
#include "base/PlayerLog.h"
#include "player/PlayerState.h"
#include "player/QuickTimeMovieComponent.h"
#include "player/RateAndPitch.h"
#include "song/SongState.h"
#include "song/StemNames.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>

StemMixer::StemMixer (QuickTimeMovieComponent& p, RateAndPitch& rp)
    : player (p), rateAndPitch (rp)
{
    // The default warning uses the text as both the box title and its message.
    onWarning = [] (const juce::String& text)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, text, text, "OK");
    };
}

bool StemMixer::songLoaded() const  { return playerState().gSongLoaded; }
bool StemMixer::movieLoaded() const { return player.hasMovie(); }

int StemMixer::stemCount()
{
    // The song's stem count is clamped to 0 .. maxStems, so loops bounded by it never index past
    // the flag arrays.
    return juce::jlimit (0, MixState::maxStems, songState().gStemListLen);
}

void StemMixer::warn (const juce::String& text)
{
    if (onWarning)
        onWarning (text);
}

//==============================================================================
juce::String StemMixer::freshStripName (int stem)
{
    return stem <= StemNames::numDefaultStems ? StemNames::defaultName (stem) : juce::String ("??");
}

void StemMixer::ensureStrips (int count)
{
    // Clamping first makes a request above maxStems stop at maxStems strips; the array only grows,
    // so a smaller count does nothing.
    count = juce::jmin (count, MixState::maxStems);
    while (strips.size() < count)
    {
        Strip strip;
        // The new strip is stem size + 1, so the third strip added gets stem 3's default name;
        // listeners hear of each strip as it appears.
        strip.name = freshStripName (strips.size() + 1);
        strips.add (strip);
        changed (strips.size());
    }
}

void StemMixer::setStemStripName (int index, const juce::String& name)
{
    // The index is 0-based here, while listeners get the 1-based stem number.
    if (! juce::isPositiveAndBelow (index, strips.size()))
        return;
    strips.getReference (index).name = name;
    changed (index + 1);
}

//==============================================================================
std::pair<double, double> StemMixer::volumeAndBalanceFromLevels (double left, double right)
{
    const double volume = juce::jmax (left, right) * 256.0;
    const double l = left * 100.0, r = right * 100.0;
    const double halfPi = juce::MathConstants<double>::halfPi;
    // Levels are scaled to 0 .. 100, so a side under 0.1 counts as silent, which also keeps atan
    // from dividing by zero; Right is checked first, so both silent give pi/2.
    const double angle = r < 0.1 ? halfPi : (l < 0.1 ? 0.0 : std::atan (l / r));
    // Worked numbers: Left 0.5 and Right 0.5 give volume 128 and angle pi/4, so balance is -1.28 x
    // (100 - 100) = 0. Left 1 and Right 0 give angle pi/2 and balance -1.28 x (200 - 100) = -128,
    // full left. Left 0 and Right 1 give angle 0 and balance 128, full right.
    const double balance = -1.28 * (400.0 * angle / juce::MathConstants<double>::pi - 100.0);
    return { juce::jlimit (0.0, 256.0, volume), juce::jlimit (-128.0, 128.0, balance) };
}

std::pair<double, double> StemMixer::levelsFromVolumeAndBalance (double volume, double balance)
{
    // The louder side stays at volume / 256 and the other drops by balance / 127. Volume 256 and
    // balance 127 give Left 0 and Right 1, while balance 128 would give Left -1/127, which is why
    // callers clamp.
    const double h = volume / 256.0;
    if (balance > 0)
        return { h - balance / 127.0, h };
    return { h, h + balance / 127.0 };
}

void StemMixer::sendLevelsToEngine (int stem)
{
    const auto& strip = getStrip (stem);
    player.setTrackVolume (stem, (float) strip.volume);
    player.setTrackBalance (stem, (int) strip.balance);
    player.setTrackOutputs (stem, getOutputs (stem));
}

void StemMixer::setLevels (int stem, double left, double right)
{
    if (! hasStrip (stem))
        return;
    auto& strip = strips.getReference (stem - 1);
    // The levels are stored and shown even with no song or movie. Volume and balance are
    // recomputed and sent only when both are loaded, so until then they keep their last values.
    strip.left = juce::jlimit (0.0, 1.0, left);
    strip.right = juce::jlimit (0.0, 1.0, right);

    if (songLoaded() && movieLoaded())
    {
        std::tie (strip.volume, strip.balance) = volumeAndBalanceFromLevels (strip.left, strip.right);
        sendLevelsToEngine (stem);
    }
    changed (stem);
}

void StemMixer::setVolumeAndBalance (int stem, double volume, double balance)
{
    // Unlike setLevels, this stores nothing unless a song and a movie are loaded.
    if (! hasStrip (stem) || ! songLoaded() || ! movieLoaded())
        return;
    auto& strip = strips.getReference (stem - 1);
    strip.volume = juce::jlimit (0.0, 256.0, volume);
    strip.balance = juce::jlimit (-128.0, 128.0, balance);
    const auto [left, right] = levelsFromVolumeAndBalance (strip.volume, strip.balance);
    strip.left = juce::jlimit (0.0, 1.0, left);
    strip.right = juce::jlimit (0.0, 1.0, right);
    sendLevelsToEngine (stem);
    changed (stem);
}

void StemMixer::stepLevels (int stem, double delta)
{
    // Snapping after adding keeps steps on the 0.01 grid, so 0.5 + 0.1 becomes exactly 0.6. At 1.0
    // a plus step asks for 1.1, and setLevels clamps it back to 1.0.
    if (hasStrip (stem))
        setLevels (stem, snapToSliderGrid (getStrip (stem).left + delta), snapToSliderGrid (getStrip (stem).right + delta));
}

void StemMixer::resetStrip (int stem)
{
    setLevels (stem, 0.5, 0.5);
}

//==============================================================================
bool StemMixer::stemAudible (int stem)
{
    return stemAudible (mixState(), stem);
}

bool StemMixer::stemAudible (const MixState& m, int stem)
{
    // Solo wins over everything: a soloed stem is heard even when muted, quiet or at zero levels.
    // Otherwise mute, quiet, or both levels at 0 silence it.
    if (m.soloVals[(size_t) stem] == 1)
        return true;
    const bool silentLevels = m.leftSliderVals[(size_t) stem] == 0 && m.rightSliderVals[(size_t) stem] == 0;
    return ! (m.muteVals[(size_t) stem] == 1 || m.quietVals[(size_t) stem] == 1 || silentLevels);
}

void StemMixer::applyMix (int first, int last)
{
    for (int i = juce::jmax (1, first); i <= juce::jmin (last, MixState::maxStems); ++i)
        player.enableTrack (i, stemAudible (i));
}

void StemMixer::applyAllMix()
{
    applyMix (1, stemCount());
}

void StemMixer::toggleMute (int stem)
{
    if (! MixState::isStem (stem))
        return;
    auto& m = mixState();
    auto& mute = m.muteVals[(size_t) stem];
    // The immediate enable reflects the new mute alone, and a soloed stem stays on. applyMix then
    // applies the whole rule, including quiet and zero levels.
    mute = mute == 1 ? 0 : 1;
    if (mute == 0)
        player.enableTrack (stem, true);
    else if (m.soloVals[(size_t) stem] != 1)
        player.enableTrack (stem, false);
    applyMix (stem, stem);
}

void StemMixer::setSolo (int stem, bool on, bool apply)
{
    if (! MixState::isStem (stem))
        return;
    auto& m = mixState();
    // Playback stops before the flags change and starts again only after applyAllMix. This happens
    // only when solo restart is set, apply is true and a movie is loaded.
    const bool restart = apply && m.gSoloRestart && movieLoaded();
    if (restart)
        player.stop();

    const int count = stemCount();
    if (on)
    {
        m.soloVals[(size_t) stem] = 1;
        // Soloing quiets every other stem of the song. Stems already soloed keep their solo flag,
        // so stemAudible still lets them through.
        for (int j = 1; j <= count; ++j)
            if (j != stem)
                m.quietVals[(size_t) j] = 1;
    }
    else
    {
        m.soloVals[(size_t) stem] = 0;
        // Quiet flags are cleared only once no stem from index 1 up is still soloed. While another
        // solo stands, the stems it quieted stay quiet.
        const bool anySoloed = std::any_of (m.soloVals.begin() + 1, m.soloVals.end(), [] (int v) { return v == 1; });
        if (! anySoloed)
            m.quietVals.fill (0);
    }

    if (! apply)
        return;
    applyAllMix();
    if (restart)
    {
        player.play();
        rateAndPitch.reapplyRateFromCounter();
    }
}

//==============================================================================
void StemMixer::setState (int stem, int state)
{
    if (! hasStrip (stem))
        return;
    strips.getReference (stem - 1).state = state;
    changed (stem);
}

void StemMixer::leaveMasterMuteForStripClick (int stem)
{
    // This acts only while master mute is on. Ending master mute clears every flag, and the
    // clicked strip is shown as normal before the click's own toggle runs.
    if (! mixState().gMasterMuted)
        return;
    setMasterMute (false);
    setState (stem, normal);
}

void StemMixer::muteClicked (int stem)
{
    if (! songLoaded())
        return warn ("Please load a song first");
    leaveMasterMuteForStripClick (stem);
    toggleMute (stem);
    if (hasStrip (stem))
    {
        // The table is indexed by the current state 1 .. 4, with slot 0 unused. Normal becomes
        // muted, soloed becomes soloed and muted, and each of those goes back again.
        static constexpr int afterMute[] = { 0, muted, soloedAndMuted, soloed, normal };
        setState (stem, afterMute[getStrip (stem).state]);
    }
}

void StemMixer::soloClicked (int stem)
{
    if (! songLoaded())
        return warn ("Please load a song first");
    leaveMasterMuteForStripClick (stem);
    setSolo (stem, mixState().soloVals[(size_t) stem] != 1, true);
    if (hasStrip (stem))
    {
        // Normal and soloed swap here, as do muted and soloed and muted.
        static constexpr int afterSolo[] = { 0, soloed, normal, muted, soloedAndMuted };
        setState (stem, afterSolo[getStrip (stem).state]);
    }
}

void StemMixer::showStateFromFlags (int stem)
{
    if (! hasStrip (stem))
        return;
    const auto& m = mixState();
    const bool solo = m.soloVals[(size_t) stem] == 1, mute = m.muteVals[(size_t) stem] == 1;
    setState (stem, solo ? (mute ? soloedAndMuted : soloed) : (mute ? muted : normal));
}

void StemMixer::showStatesFromFlags()
{
    for (int i = 1; i <= strips.size(); ++i)
        showStateFromFlags (i);
}

void StemMixer::reapplyAll()
{
    // Only stems that belong to the song and also have a strip are sent again; the enable rule
    // follows.
    for (int i = 1; i <= juce::jmin (stemCount(), strips.size()); ++i)
        sendLevelsToEngine (i);
    applyAllMix();
}

//==============================================================================
void StemMixer::clearFlagsAndEnableTracks()
{
    auto& m = mixState();
    m.muteVals.fill (0);
    m.soloVals.fill (0);
    m.quietVals.fill (0);
    for (int i = 1; i <= stemCount(); ++i)
        player.enableTrack (i, true);
}

void StemMixer::setMasterMute (bool on)
{
    auto& m = mixState();
    m.gMasterMuted = on;
    // The movie volume is saved only when muting, before it is zeroed. Unmuting sets the movie
    // back to whatever was saved.
    if (on)
        m.gSavedMasterVolume = player.getMovieVolume();
    clearFlagsAndEnableTracks();
    player.setMovieVolume (on ? 0.0f : m.gSavedMasterVolume);

    for (int i = 1; i <= stemCount(); ++i)
    {
        if (! hasStrip (i))
        {
            juce::Logger::outputDebugString (juce::String::formatted (" !!! tcim1 == nullptr i = %d, stemListModel->trackComp.size() = %d\n",
                                                                      i, strips.size()));
            continue;
        }
        setState (i, on ? muted : normal);
    }
    tell ([on] (Listener& l) { l.masterMuteShown (on); });
}

void StemMixer::setMasterVolume (double value)
{
    value = juce::jlimit (0.0, 1.0, value);
    // An equal value returns before notifying, so repeating a value neither tells listeners nor
    // touches the player.
    if (value == masterVolume)
        return;
    masterVolume = value;
    tell ([value] (Listener& l) { l.masterVolumeShown (value); });

    if (! songLoaded())
        return;
    if (mixState().gMasterMuted)
        setMasterMute (false);
    player.setMovieVolume ((float) value);
    mixState().gSavedMasterVolume = 0.0f;
}

void StemMixer::stepMasterVolume (double delta)
{
    // Listeners always hear that master mute is off, even when the step changed nothing. At 1.0 a
    // plus step snaps to 1.1, which setMasterVolume clamps to 1.0, finds unchanged and returns
    // early on.
    setMasterVolume (snapToSliderGrid (masterVolume + delta));
    // At a bound the slider does not move; master mute still ends, as the button now shows.
    if (mixState().gMasterMuted)
        setMasterMute (false);
    tell ([] (Listener& l) { l.masterMuteShown (false); });
}

void StemMixer::restoreMasterVolume (double value)
{
    // The movie volume is set here even when setMasterVolume returned early on an unchanged value,
    // and even without a loaded song.
    setMasterVolume (value);
    player.setMovieVolume ((float) masterVolume);
    mixState().gSavedMasterVolume = 0.0f;
}

//==============================================================================
float StemMixer::meterValueFromDb (float decibels)
{
    // Worked numbers: -20 dB gives 10^-1 = 0.1. Then (0.1 - 0.0001) / 0.9999 is about 0.0999,
    // whose square root is about 0.316. At -80 dB the floor cancels to 0, so the curve meets the
    // cutoff without a jump.
    if (decibels < -80.0f)
        return 0.0f;
    if (decibels >= 0.0f)
        return 1.0f;
    const double floor = 1.0e-4;
    return (float) std::sqrt ((std::pow (10.0, decibels / 20.0) - floor) / (1.0 - floor));
}

void StemMixer::updateMeters()
{
    for (int i = 1; i <= strips.size(); ++i)
    {
        // Both start at -999, below the -80 dB cutoff, so a level left unset reads as an empty
        // meter. Only the second level drives the meter.
        float first = -999.0f, second = -999.0f;
        player.getTrackLevels (i, first, second);
        const float value = meterValueFromDb (second);
        auto& strip = strips.getReference (i - 1);
        if (value != strip.meter)
        {
            strip.meter = value;
            changed (i);
        }
    }
}

juce::StringArray StemMixer::getSongStemNames() const
{
    juce::StringArray names;
    // The list stops at the smaller of the song's stem count and the number of strips made.
    for (int stem = 1; stem <= juce::jmin (stemCount(), strips.size()); ++stem)
        names.add (strips[stem - 1].name);
    return names;
}

//==============================================================================
OutputPairs StemMixer::getOutputs (int stem) const
{
    if (! MixState::isStem (stem))
        return OutputPairs::main();
    return OutputPairs::fromBits ((juce::uint32) mixState().outputPairs[(size_t) stem]);
}

void StemMixer::setOutputs (int stem, OutputPairs pairs)
{
    if (! MixState::isStem (stem))
        return;
    mixState().outputPairs[(size_t) stem] = (int) pairs.bits();
    // The choice is stored in the mix state even without a song; the player gets it only when song
    // and movie are loaded.
    if (songLoaded() && movieLoaded())
        player.setTrackOutputs (stem, pairs);
    changed (stem);
}

void StemMixer::toggleOutputPair (int stem, int pair)
{
    const auto pairs = getOutputs (stem);
    setOutputs (stem, pairs.with (pair, ! pairs.contains (pair)));
    plog ("*** stem " + juce::String (stem) + " output " + OutputPairs::pairName (pair)
          + (getOutputs (stem).contains (pair) ? " on" : " off"));
}

juce::String StemMixer::describeOutputs (int stem) const
{
    const auto pairs = getOutputs (stem);
    if (pairs.isEmpty())
        return "no outputs";
    juce::StringArray names;
    for (int pair = 1; pair <= OutputPairs::maxPairs; ++pair)
        if (pairs.contains (pair))
            names.add (OutputPairs::pairName (pair) + (pair > deviceOutputPairs ? " (on Main)" : ""));
    return names.joinIntoString (", ");
}

void StemMixer::setDeviceOutputPairs (int pairs)
{
    // Every strip is notified because each describeOutputs text depends on this count.
    deviceOutputPairs = juce::jlimit (1, OutputPairs::maxPairs, pairs);
    for (int stem = 1; stem <= strips.size(); ++stem)
        changed (stem);
}
