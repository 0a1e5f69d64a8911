/*
 * Reads a song's saved stem flags, slider levels, output pairs, master volume, pitch and rate into
 * engine units. It uses StemMixer's static conversions and audibility rule instead of any strip or
 * player. applyTo then writes the result onto a movie before it plays.
 */
#include "StoredSongMix.h"
#include "MixState.h"
#include "SongMixStore.h"
#include "StemMixer.h"

StoredSongMix StoredSongMix::read (juce::PropertySet& settings, const juce::String& songId, int numStems)
{
    StoredSongMix mix;
    MixState flags;
    numStems = juce::jlimit (0, MixState::maxStems, numStems);
    SongMixStore::readStemFlagsInto (settings, songId, numStems, flags);
    for (int stem = 1; stem <= numStems; ++stem)
    {
        // Stored slider values run 0 .. 100, so 50 and 50 become 0.5 and 0.5, giving volume 128
        // and balance 0.
        const auto [volume, balance] = StemMixer::volumeAndBalanceFromLevels (flags.leftSliderVals[(size_t) stem] / 100.0,
                                                                            flags.rightSliderVals[(size_t) stem] / 100.0);
        // Truncated as the strips hand them to the player.
        mix.stems.push_back ({ StemMixer::stemAudible (flags, stem), (int) (juce::int16) (int) volume, (int) balance,
                               OutputPairs::fromBits ((juce::uint32) flags.outputPairs[(size_t) stem]) });
    }
    // The master volume is stored as a percent with 80 as the default: 0.8 x 256 = 204.8,
    // truncated to 204.
    const double master = settings.getIntValue (SongMixStore::key ("songVol_%s", songId), 80) / 100.0;
    mix.movieVolume = (int) ((float) master * 256.0f);
    mix.pitchCents = settings.getDoubleValue (SongMixStore::key ("songPitch_%s", songId), 0.0);
    mix.rate = settings.getDoubleValue (SongMixStore::key ("songRate_%s", songId), 1.0);
    return mix;
}

void StoredSongMix::applyTo (EngineMovie& movie) const
{
    movie.setVolume (movieVolume);
    movie.setPitch (pitchCents);
    for (int stem = 1; stem <= (int) stems.size(); ++stem)
    {
        const auto& s = stems[(size_t) stem - 1];
        // A silenced stem keeps its stored volume in stems, which silencedTracks reports.
        movie.setTrackVolume (stem, s.audible ? s.volume : 0);
        movie.setTrackBalance (stem, s.balance);
        movie.setTrackOutputs (stem, s.outputs);
    }
}

std::vector<std::pair<int, float>> StoredSongMix::silencedTracks() const
{
    std::vector<std::pair<int, float>> silenced;
    for (int stem = 1; stem <= (int) stems.size(); ++stem)
        if (! stems[(size_t) stem - 1].audible)
            silenced.push_back ({ stem, (float) stems[(size_t) stem - 1].volume });
    return silenced;
}
