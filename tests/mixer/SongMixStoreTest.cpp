/*
 * Tests SongMixStore, which writes a song's mix (mute, solo and quiet flags, left and right
 * levels, master volume, rate, pitch and output pairs) to a PropertiesFile and applies it back to
 * StemMixer, RateAndPitch and the engine when a song is selected. Keys come from a format, the
 * song id and a zero-based stem index, while mixer strips, mixState arrays and engine tracks are
 * 1-based, so stem 3 is stored at index 2. Each test runs on MixerFixture's loaded five-stem song,
 * with the store pointed at a settings file in a test home. A missing key reads as -1 through
 * stored, and engine state is read through audibleStems and engineVolume.
 */
#include "MixerFixture.h"
#include "base/SettingsStore.h"
#include "mixer/OutputPairMenu.h"
#include "mixer/SongMixStore.h"
#include "support/TestHome.h"

namespace
{
    struct SongMixStoreTest : MixerFixture
    {
        void SetUp() override
        {
            MixerFixture::SetUp();
            // Pointed at the file only after the base SetUp has built and loaded the mixer.
            store.setSettings (&props);
        }

        // The -1 default tells a missing key apart from a stored 0.
        int stored (const char* format, int index) { return props.getIntValue (SongMixStore::key (format, "sqzm0089", index), -1); }

        /** The engine's volume for a stem, in 8.8 units, whether it is audible or not. */
        int engineVolume (int stem)
        {
            // A silenced stem keeps its level in gTrackSavedVolume, so either branch gives the
            // level it would play at. 256 is full volume and 0.5 is 128.
            return movieEngine().gTrackAudible[(size_t) stem] ? movieEngine().gDestMovie->getTrackSettings (stem).volume
                                                              : (int) movieEngine().gTrackSavedVolume[(size_t) stem];
        }

        TestHome home;
        // Lives in the test home, so every test starts with an empty file.
        juce::PropertiesFile props { home.path().getChildFile ("mix.settings"), SettingsStore::options() };
        SongMixStore store { mixer, rateAndPitch };
    };
}

TEST_F (SongMixStoreTest, KeysAreFormattedWithTheSongIdAndIndex)
{
    // A format with %d takes the index. One without takes only the song id.
    EXPECT_EQ (SongMixStore::key ("muteVals_%s[%d]", "sqzm0089", 3), "muteVals_sqzm0089[3]");
    EXPECT_EQ (SongMixStore::key ("songVol_%s", "sqzm0089"), "songVol_sqzm0089");
}

TEST_F (SongMixStoreTest, ASoloedStemIsSavedAndRestoredOnTheNextSelection)
{
    mixer.setSolo (3, true, true);
    store.save_songmix ("sqzm0089");
    // Soloing stem 3 stores solo 1 at index 2 and quiet 1 for each other stem.
    EXPECT_EQ (stored ("soloVals_%s[%d]", 2), 1);
    for (int k : { 0, 1, 3, 4 })
    {
        EXPECT_EQ (stored ("quietVals_%s[%d]", k), 1) << k;
        EXPECT_EQ (stored ("soloVals_%s[%d]", k), 0) << k;
    }
    EXPECT_EQ (stored ("quietVals_%s[%d]", 2), 0);

    store.restoreForSelectedSong ("other");
    // "other" has no saved mix, so all five stems play again.
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));

    store.restoreForSelectedSong ("sqzm0089");
    EXPECT_EQ (flags (mixState().soloVals), (std::vector<int> { 0, 0, 1, 0, 0 }));
    EXPECT_EQ (flags (mixState().quietVals), (std::vector<int> { 1, 1, 0, 1, 1 }));
    // Restoring the saved mix leaves only stem 3 audible, and its strip shows soloed.
    EXPECT_EQ (audibleStems(), (std::vector<int> { 3 }));
    EXPECT_EQ (mixer.getStrip (3).state, StemMixer::soloed);
    EXPECT_EQ (mixer.getStrip (1).state, StemMixer::normal);
}

TEST_F (SongMixStoreTest, LevelsAndVolumeAreTruncatedNotRounded)
{
    // Levels are stored as whole hundredths, dropping the fraction: 0.678 gives 67, 0.29 gives 29
    // and master 0.479 gives 47.
    mixer.setLevels (1, 0.678, 0.29);     // 0.29 x 100 is just below 29 in binary, yet it is on the grid
    mixer.setMasterVolume (0.479);
    store.save_songmix ("sqzm0089");
    EXPECT_EQ (stored ("leftSliderVals_%s[%d]", 0), 67);
    EXPECT_EQ (stored ("rightSliderVals_%s[%d]", 0), 29);
    EXPECT_EQ (props.getIntValue ("songVol_sqzm0089"), 47);
    // mixState keeps the same truncated value at the 1-based stem index.
    EXPECT_EQ (mixState().leftSliderVals[1], 67);

    store.restoreForSelectedSong ("sqzm0089");
    // Restoring divides by 100, so the strip gets 0.67, not the 0.678 that was set.
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).left, 0.67);
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).right, 0.29);
    EXPECT_DOUBLE_EQ (mixer.getMasterVolume(), 0.47);
}

TEST_F (SongMixStoreTest, StepsOfATenthAreSavedAsWholeTenths)
{
    struct Case { int steps; int saved; };
    // Each case starts from 0.5. Four steps up reach 90, five reach 100, two down reach 30 and
    // three up reach 80. Repeated binary additions of 0.1 can land just below a tenth, yet the
    // whole tenth must be stored.
    for (auto c : { Case { 4, 90 }, Case { 5, 100 }, Case { -2, 30 }, Case { 3, 80 } })
    {
        mixer.setLevels (1, 0.5, 0.5);
        mixer.setMasterVolume (0.5);
        for (int i = 0; i < std::abs (c.steps); ++i)
        {
            mixer.stepLevels (1, c.steps > 0 ? 0.1 : -0.1);
            mixer.stepMasterVolume (c.steps > 0 ? 0.1 : -0.1);
        }
        store.save_songmix ("sqzm0089");
        EXPECT_EQ (stored ("leftSliderVals_%s[%d]", 0), c.saved) << c.steps;
        EXPECT_EQ (stored ("rightSliderVals_%s[%d]", 0), c.saved) << c.steps;
        EXPECT_EQ (props.getIntValue ("songVol_sqzm0089"), c.saved) << c.steps;
    }
}

TEST_F (SongMixStoreTest, AFullMixSurvivesASaveAndAReopenedSettingsFile)
{
    mixer.toggleMute (2);
    mixer.setLevels (4, 0.2, 0.9);
    mixer.setMasterVolume (0.6);
    // Stored as pitch -200 and rate 0.85.
    rateAndPitch.restoreSaved (-200.0, 0.85);
    store.save_songmix ("sqzm0089");
    ASSERT_TRUE (props.saveIfNeeded());

    juce::PropertiesFile reopened (props.getFile(), SettingsStore::options());
    store.setSettings (&reopened);
    // Set back to neutral so the checks below can only pass if the reopened file restores the
    // values.
    rateAndPitch.restoreSaved (0.0, 1.0);
    store.restoreForSelectedSong ("sqzm0089");

    EXPECT_EQ (flags (mixState().muteVals), (std::vector<int> { 0, 1, 0, 0, 0 }));
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 3, 4, 5 }));
    EXPECT_DOUBLE_EQ (mixer.getStrip (4).left, 0.2);
    EXPECT_DOUBLE_EQ (mixer.getStrip (4).right, 0.9);
    // The engine's volume follows the right level: 0.9 x 256 = 230.4, stored as 230.
    EXPECT_EQ (engineVolume (4), (int) (0.9 * 256));
    EXPECT_DOUBLE_EQ (mixer.getMasterVolume(), 0.6);
    // The movie volume is 8.8, so it may differ from 0.6 by up to 1/256.
    EXPECT_NEAR (qt.getMovieVolume(), 0.6, 1.0 / 256.0);
    EXPECT_DOUBLE_EQ (playerState().gAvControlSetPitchValue, -200.0);
    // Pitch -200 shows as -2 and rate 0.85 as 17. The default rate 1.0 shows as 20 below.
    EXPECT_EQ (playerState().gPitchValue, -2);
    EXPECT_DOUBLE_EQ (playerState().gAvControlSetRateValue, 0.85);
    EXPECT_EQ (playerState().gRateValue, 17);
    EXPECT_EQ (mixer.getStrip (2).state, StemMixer::muted);
}

TEST_F (SongMixStoreTest, ASavedMixIsInTheSettingsFileAtOnce)
{
    mixer.toggleMute (3);
    rateAndPitch.restoreSaved (100.0, 1.1);
    store.save_songmix ("sqzm0089");

    // Read straight away, as the next start after a crash would: no save delay to wait for.
    EXPECT_FALSE (props.needsToBeSaved());
    ASSERT_NE (juce::XmlDocument::parse (props.getFile()), nullptr);
    juce::PropertiesFile reopened (props.getFile(), SettingsStore::options());
    EXPECT_EQ (reopened.getIntValue (SongMixStore::key ("muteVals_%s[%d]", "sqzm0089", 2), -1), 1);
    EXPECT_DOUBLE_EQ (reopened.getDoubleValue (SongMixStore::key ("songRate_%s", "sqzm0089")), 1.1);
    // No file matching "mix_temp*" may remain beside the settings file.
    EXPECT_TRUE (props.getFile().getParentDirectory().findChildFiles (juce::File::findFiles, false, "mix_temp*").isEmpty());
}

TEST_F (SongMixStoreTest, ASongWithoutASavedMixGetsTheDefaultsEvenAfterATransposedSong)
{
    rateAndPitch.restoreSaved (300.0, 1.2);
    mixer.setSolo (2, true, true);
    store.save_songmix ("transposed");
    store.restoreForSelectedSong ("transposed");
    // Confirms the engine really took the transposed pitch before the next song is restored.
    ASSERT_FLOAT_EQ (movieEngine().gDestMovie->getPitch(), 300.0f);

    // A song with no saved mix must get neutral pitch and rate and the default mix, not the
    // previous song's values.
    store.restoreForSelectedSong ("never saved");
    const auto& s = playerState();
    EXPECT_DOUBLE_EQ (s.gAvControlSetPitchValue, 0.0);
    EXPECT_DOUBLE_EQ (s.gAvControlSetRateValue, 1.0);
    EXPECT_EQ (s.gPitchValue, 0);
    EXPECT_EQ (s.gRateValue, 20);
    EXPECT_FLOAT_EQ (movieEngine().gDestMovie->getPitch(), 0.0f);
    EXPECT_FLOAT_EQ (movieEngine().gDestMovie->getRate(), 0.0f);   // stopped: the rate is not a start
    EXPECT_EQ (rateAndPitch.getRateText(), "0");    // neutral again after the reset
    EXPECT_DOUBLE_EQ (mixer.getMasterVolume(), 0.8);
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    for (int i = 1; i <= numStems; ++i)
    {
        EXPECT_DOUBLE_EQ (mixer.getStrip (i).left, 0.5);
        // Left at 0.5 and engine volume 128 for every stem.
        EXPECT_EQ (engineVolume (i), 128);
    }
}

TEST_F (SongMixStoreTest, AStemSavedAtZeroStaysSilentUntilTheNextSave)
{
    mixer.setLevels (5, 0.0, 0.0);
    store.save_songmix ("sqzm0089");
    store.restoreForSelectedSong ("sqzm0089");
    // A stem saved at zero levels is silent after the restore.
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4 }));

    mixer.setLevels (5, 0.8, 0.8);
    mixer.applyAllMix();
    // Raising its levels and reapplying the mix is not enough; stem 5 stays silent.
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4 }));

    store.save_songmix ("sqzm0089");
    mixer.applyAllMix();
    // Only after another save does applying the mix bring stem 5 back.
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));
}

TEST_F (SongMixStoreTest, WithoutSettingsOrSongIdNothingIsSavedOrRestored)
{
    store.save_songmix ({});
    // An empty song id writes nothing.
    EXPECT_TRUE (props.getAllProperties().size() == 0);

    store.setSettings (nullptr);
    mixer.toggleMute (1);
    store.save_songmix ("sqzm0089");
    // With no settings file, saving still fills mixState, and get_songmix reports true from it,
    // while the file stays empty.
    EXPECT_TRUE (store.get_songmix ("sqzm0089"));
    EXPECT_EQ (mixState().muteVals[1], 1);
    EXPECT_TRUE (props.getAllProperties().size() == 0);
}

TEST_F (SongMixStoreTest, ValuesAreStoredTypedAndKeysOfRemovedStemsStay)
{
    store.save_songmix ("sqzm0089");
    // Values are stored as text: integers for levels and volume, and a decimal for the rate.
    EXPECT_EQ (props.getValue ("songVol_sqzm0089"), "80");
    EXPECT_EQ (props.getValue ("leftSliderVals_sqzm0089[4]"), "50");
    EXPECT_EQ (props.getValue ("songRate_sqzm0089"), "1.0");

    // The stem count drops to 3, yet index 4 keeps its earlier mute value of 0 and its right-level
    // key. Saving never removes keys beyond the current count.
    songState().gStemListLen = 3;
    mixer.toggleMute (1);
    store.save_songmix ("sqzm0089");
    EXPECT_EQ (stored ("muteVals_%s[%d]", 0), 1);
    EXPECT_EQ (stored ("muteVals_%s[%d]", 4), 0);
    EXPECT_TRUE (props.containsKey ("rightSliderVals_sqzm0089[4]"));
}

TEST_F (SongMixStoreTest, MalformedValuesReadAsZero)
{
    props.setValue ("leftSliderVals_sqzm0089[0]", "abc");
    props.setValue ("rightSliderVals_sqzm0089[0]", "abc");
    store.restoreForSelectedSong ("sqzm0089");
    // "abc" reads as 0, so stem 1 ends up at zero level and inaudible.
    EXPECT_EQ (mixState().leftSliderVals[1], 0);
    EXPECT_FALSE (StemMixer::stemAudible (1));
}

TEST_F (SongMixStoreTest, TheResetSongButtonRestoresTheDefaultMixAndEndsMasterMute)
{
    mixer.setLevels (2, 0.1, 0.9);
    mixer.toggleMute (3);
    mixer.setMasterVolume (0.5);
    mixer.setMasterMute (true);

    // The mix is left with a low level, a mute, half master volume and master mute on. The rate
    // and pitch reset comes before the mix reset.
    rateAndPitch.resetWithinMix();
    store.resetSongButtonMix();
    EXPECT_FALSE (mixer.isMasterMuted());
    EXPECT_DOUBLE_EQ (mixer.getMasterVolume(), 0.8);
    EXPECT_NEAR (qt.getMovieVolume(), 0.8, 1.0 / 256.0);
    // The saved master volume is cleared to 0 as master mute ends.
    EXPECT_FLOAT_EQ (mixState().gSavedMasterVolume, 0.0f);
    EXPECT_DOUBLE_EQ (mixer.getStrip (2).left, 0.5);
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (mixer.getStrip (3).state, StemMixer::normal);
    // The reset button writes nothing to the settings file.
    EXPECT_EQ (props.getAllProperties().size(), 0);
}

TEST_F (SongMixStoreTest, ResetMixWhilePlayingPutsTheRateBackAtOnce)
{
    playFromStart();
    rateAndPitch.restoreSaved (200.0, 1.3);
    mixer.toggleMute (1);
    // While playing, resetMix puts rate 1.0 and pitch 0 into the engine at once and keeps playback
    // going. Compare rate 0 when stopped above.
    store.resetMix();
    EXPECT_TRUE (qt.isPlaying());
    EXPECT_FLOAT_EQ (movieEngine().gDestMovie->getRate(), 1.0f);
    EXPECT_FLOAT_EQ (movieEngine().gDestMovie->getPitch(), 0.0f);
    EXPECT_EQ (mixState().muteVals[1], 0);
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));
}

TEST_F (SongMixStoreTest, EachStemsOutputPairsAreSavedWithTheMixAndOlderMixesLoadAsBefore)
{
    // Each stem starts on Main. Toggling pair 2 then pair 1 leaves stem 1 on Monitor alone.
    mixer.toggleOutputPair (1, 2);
    mixer.toggleOutputPair (1, 1);                            // Monitor only
    mixer.toggleOutputPair (2, 2);                            // Main and Monitor
    mixer.toggleOutputPair (3, 3);                            // Main and 5/6
    mixer.toggleOutputPair (4, 1);                            // no outputs at all
    const OutputPairs chosen[] = { OutputPairs::monitor(), OutputPairs::both(), OutputPairs::main().with (3, true),
                                   OutputPairs::none(), OutputPairs::main() };
    for (int stem = 1; stem <= 5; ++stem)
        EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (stem).outputs, chosen[stem - 1]) << stem;

    store.save_songmix ("sqzm0089");
    // busVals keeps a coarse code for each stem: 1 for Monitor only, 2 for both, and 0 for
    // everything else, including Main plus 5/6 and no outputs.
    const int olderCodes[] = { 1, 2, 0, 0, 0 };               // what an older version reads: its nearest choice
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (stored ("outputPairs_%s[%d]", k), (int) chosen[k].bits()) << k;
        EXPECT_EQ (stored ("busVals_%s[%d]", k), olderCodes[k]) << k;
    }

    // A song with no outputPairs and no busVals keys gets Main for every stem.
    store.restoreForSelectedSong ("other");                   // a mix saved before outputs existed
    for (int stem = 1; stem <= numStems; ++stem)
        EXPECT_EQ (mixer.getOutputs (stem), OutputPairs::main()) << stem;

    for (int k = 0; k < 3; ++k)                               // a mix of the Main/Monitor/Both days
        props.setValue (SongMixStore::key ("busVals_%s[%d]", "older", k), k == 0 ? 1 : k == 1 ? 2 : 0);
    // With only busVals keys present, codes 1, 2 and 0 restore as Monitor, both and Main.
    store.restoreForSelectedSong ("older");
    EXPECT_EQ (mixer.getOutputs (1), OutputPairs::monitor());
    EXPECT_EQ (mixer.getOutputs (2), OutputPairs::both());
    EXPECT_EQ (mixer.getOutputs (3), OutputPairs::main());

    // Stem 3's busVals code alone would give Main, yet it comes back as Main plus 5/6, so a stored
    // outputPairs value wins over busVals.
    store.restoreForSelectedSong ("sqzm0089");
    for (int stem = 1; stem <= 5; ++stem)
        EXPECT_EQ (mixer.getOutputs (stem), chosen[stem - 1]) << stem;

    mixer.setDeviceOutputPairs (2);
    EXPECT_EQ (mixer.describeOutputs (1), "3/4 Monitor");
    // With two device pairs, pair 3 does not exist, so 5/6 is described as heard on Main.
    EXPECT_EQ (mixer.describeOutputs (3), "1/2 Main, 5/6 (on Main)");
    EXPECT_EQ (mixer.describeOutputs (4), "no outputs");
    mixer.setDeviceOutputPairs (1);                           // a device of two outputs
    // With one pair even Monitor falls back to Main.
    EXPECT_EQ (mixer.describeOutputs (1), "3/4 Monitor (on Main)");
}

TEST_F (SongMixStoreTest, TheOutputMenuListsTheDevicesPairsTickedWhereTheStemGoes)
{
    auto itemsOf = [this] (int stem)
    {
        std::vector<std::pair<juce::String, bool>> items;
        // Each item's text and tick state are collected in menu order.
        const auto menu = OutputPairMenu::make (mixer, stem);
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back ({ it.getItem().text, it.getItem().isTicked });
        return items;
    };
    mixer.setDeviceOutputPairs (4);
    mixer.toggleOutputPair (1, 3);
    using Items = std::vector<std::pair<juce::String, bool>>;
    // A four-pair device lists all four pairs. Stem 1 is ticked on Main and on 5/6, added by the
    // toggle.
    EXPECT_EQ (itemsOf (1), (Items { { "1/2 Main", true }, { "3/4 Monitor", false }, { "5/6", true }, { "7/8", false } }));

    mixer.setDeviceOutputPairs (2);   // 5/6 is gone: still listed, ticked, and said to be on Main
    EXPECT_EQ (itemsOf (1), (Items { { "1/2 Main", true }, { "3/4 Monitor", false },
                                     { "5/6 (not on this device: heard on Main)", true } }));
    EXPECT_EQ (itemsOf (2), (Items { { "1/2 Main", true }, { "3/4 Monitor", false } }));
}
