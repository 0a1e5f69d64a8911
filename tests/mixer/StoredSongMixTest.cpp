#include "MixerFixture.h"
#include "base/SettingsStore.h"
#include "mixer/SongMixStore.h"
#include "mixer/StoredSongMix.h"
#include "support/TestHome.h"

namespace
{
    struct StoredSongMixTest : MixerFixture
    {
        void SetUp() override
        {
            MixerFixture::SetUp();
            store.setSettings (&props);
        }

        TestHome home;
        juce::PropertiesFile props { home.path().getChildFile ("mix.settings"), SettingsStore::options() };
        SongMixStore store { mixer, rateAndPitch };
    };
}

// The next song of a segue starts with the mix read straight from the settings; selecting the song
// restores it through the strips. Both must give the engine the same settings.
TEST_F (StoredSongMixTest, GivesTheEngineWhatSelectingTheSongRestores)
{
    struct Case { const char* name; std::function<void (juce::PropertiesFile&)> save; };
    auto key = [] (const char* format, int index) { return SongMixStore::key (format, "sqzm0042", index); };
    const Case cases[] {
        { "nothing saved", [] (juce::PropertiesFile&) {} },
        { "muted, soloed, quiet, panned, routed, transposed", [&] (juce::PropertiesFile& p) {
              p.setValue (key ("muteVals_%s[%d]", 0), 1);
              p.setValue (key ("soloVals_%s[%d]", 2), 1);
              p.setValue (key ("quietVals_%s[%d]", 3), 1);
              p.setValue (key ("leftSliderVals_%s[%d]", 1), 90);
              p.setValue (key ("rightSliderVals_%s[%d]", 1), 20);
              p.setValue (key ("leftSliderVals_%s[%d]", 4), juce::var (0));
              p.setValue (key ("rightSliderVals_%s[%d]", 4), juce::var (0));
              p.setValue (key ("busVals_%s[%d]", 1), 2);
              p.setValue (key ("outputPairs_%s[%d]", 2), 5);   // 1/2 and 5/6
              p.setValue (SongMixStore::key ("songVol_%s", "sqzm0042"), 65);
              p.setValue (SongMixStore::key ("songPitch_%s", "sqzm0042"), 200.0);
              p.setValue (SongMixStore::key ("songRate_%s", "sqzm0042"), 1.25); } },
    };

    for (const auto& c : cases)
    {
        props.clear();
        c.save (props);
        const auto mix = StoredSongMix::read (props, "sqzm0042", numStems);
        EngineMovie preloaded (song, false);
        mix.applyTo (preloaded);

        store.restoreForSelectedSong ("sqzm0042");
        auto& restored = *movieEngine().gDestMovie;
        const auto silencedTracks = mix.silencedTracks();
        for (int stem = 1; stem <= numStems; ++stem)
        {
            const auto ours = preloaded.getTrackSettings (stem), theirs = restored.getTrackSettings (stem);
            EXPECT_EQ (ours.volume, theirs.volume) << c.name << ", stem " << stem;
            EXPECT_EQ (ours.balance, theirs.balance) << c.name << ", stem " << stem;
            EXPECT_EQ (ours.outputs, theirs.outputs) << c.name << ", stem " << stem;
            const bool silenced = std::find_if (silencedTracks.begin(), silencedTracks.end(),
                                                [stem] (auto& t) { return t.first == stem; }) != silencedTracks.end();
            EXPECT_EQ (silenced, ! movieEngine().gTrackAudible[(size_t) stem]) << c.name << ", stem " << stem;
            for (const auto& [track, volume] : silencedTracks)
            {
                if (track == stem)
                {
                    EXPECT_EQ (volume, movieEngine().gTrackSavedVolume[(size_t) stem]) << c.name << ", stem " << stem << " comes back at";
                }
            }
        }
        EXPECT_EQ (preloaded.getVolume(), restored.getVolume()) << c.name;
        EXPECT_DOUBLE_EQ (preloaded.getPitch(), restored.getPitch()) << c.name;
        EXPECT_DOUBLE_EQ (mix.rate, playerState().gAvControlSetRateValue) << c.name;
    }
}
