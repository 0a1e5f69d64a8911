#include "MixerFixture.h"

namespace
{
    using StemMixerTest = MixerFixture;
    using Flags = std::vector<int>;
}

TEST_F (StemMixerTest, SoloingAndUnsoloingFollowsTheQuietRule)
{
    struct Step { int stem; bool on; Flags solo, quiet; std::vector<int> heard; };
    const Step steps[] = {
        { 2, true,  { 0, 1, 0, 0, 0 }, { 1, 0, 1, 1, 1 }, { 2 } },
        { 4, true,  { 0, 1, 0, 1, 0 }, { 1, 1, 1, 1, 1 }, { 2, 4 } },
        { 2, false, { 0, 0, 0, 1, 0 }, { 1, 1, 1, 1, 1 }, { 4 } },    // stem 4 is still soloed
        { 4, false, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 }, { 1, 2, 3, 4, 5 } },
    };
    for (const auto& step : steps)
    {
        mixer.setSolo (step.stem, step.on, true);
        SCOPED_TRACE ("stem " + std::to_string (step.stem) + (step.on ? " on" : " off"));
        EXPECT_EQ (flags (mixState().soloVals), step.solo);
        EXPECT_EQ (flags (mixState().quietVals), step.quiet);
        EXPECT_EQ (audibleStems(), step.heard);
    }
}

TEST_F (StemMixerTest, EnableRuleCases)
{
    struct Case { int mute, solo, quiet, left, right; bool audible; };
    const Case cases[] = {
        { 0, 0, 0, 50, 50, true },  { 1, 0, 0, 50, 50, false }, { 0, 0, 1, 50, 50, false },
        { 0, 0, 0, 0, 0, false },   { 0, 0, 0, 0, 1, true },    { 1, 1, 1, 0, 0, true },
        { 1, 1, 0, 50, 50, true },  { 0, 1, 1, 50, 50, true },
    };
    auto& m = mixState();
    for (const auto& c : cases)
    {
        m.muteVals[3] = c.mute; m.soloVals[3] = c.solo; m.quietVals[3] = c.quiet;
        m.leftSliderVals[3] = c.left; m.rightSliderVals[3] = c.right;
        mixer.applyMix (3, 3);
        EXPECT_EQ (StemMixer::stemAudible (3), c.audible);
        EXPECT_EQ (movieEngine().gTrackAudible[3], c.audible) << c.mute << c.solo << c.quiet << c.left << c.right;
    }
}

TEST_F (StemMixerTest, AMutedAndSoloedStemPlaysAndEveryOtherStemIsSilent)
{
    mixer.toggleMute (2);
    mixer.toggleMute (3);
    mixer.setSolo (2, true, true);
    playFromStart();
    auto out = render (0.5);

    const auto& stem2 = song->getTrackSamples (2);
    double error = 0, energy = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            error = juce::jmax (error, (double) std::abs (out.getSample (ch, i) - stem2.getSample (ch, i)));
            energy += out.getSample (ch, i) * out.getSample (ch, i);
        }
    EXPECT_GT (energy, 1000.0);   // about 0.08 per sample over 44,100 samples: plainly audible
    EXPECT_LT (error, 1.0e-6);    // exactly stem 2 at unity: the muted stem 3 and the quiet ones are silent
}

TEST_F (StemMixerTest, MutingTwiceAndUnmutingRestoresTheStem)
{
    mixer.toggleMute (1);
    EXPECT_EQ (audibleStems(), (std::vector<int> { 2, 3, 4, 5 }));
    mixer.toggleMute (1);
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (mixState().muteVals[1], 0);
}

TEST_F (StemMixerTest, LevelsGiveVolumeAndBalance)
{
    struct Case { double left, right, volume, balance; };
    const Case cases[] = {
        { 1.0, 0.0, 256.0, -128.0 },    // only the left level: full left (negative balance is left)
        { 0.0, 1.0, 256.0, 128.0 },
        { 0.5, 0.5, 128.0, 0.0 },
        { 0.0, 0.0, 0.0, -128.0 },      // both at zero: the right-at-zero rule comes first
        { 0.25, 1.0, 256.0, -1.28 * (400.0 * std::atan (0.25) / juce::MathConstants<double>::pi - 100.0) },
    };
    for (const auto& c : cases)
    {
        const auto [volume, balance] = StemMixer::volumeAndBalanceFromLevels (c.left, c.right);
        EXPECT_NEAR (volume, c.volume, 1e-9) << c.left << "/" << c.right;
        EXPECT_NEAR (balance, c.balance, 1e-9) << c.left << "/" << c.right;
    }
}

TEST_F (StemMixerTest, VolumeAndBalanceGiveLevels)
{
    mixer.setVolumeAndBalance (1, 256, 64);
    EXPECT_NEAR (mixer.getStrip (1).left, 0.496, 0.001);
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).right, 1.0);
    mixer.setVolumeAndBalance (2, 256, -64);
    EXPECT_DOUBLE_EQ (mixer.getStrip (2).left, 1.0);
    EXPECT_NEAR (mixer.getStrip (2).right, 0.496, 0.001);
    mixer.setVolumeAndBalance (3, 128, 128);   // the left level would go below 0
    EXPECT_DOUBLE_EQ (mixer.getStrip (3).left, 0.0);
    EXPECT_DOUBLE_EQ (mixer.getStrip (3).right, 0.5);
}

TEST_F (StemMixerTest, LevelsReachTheEngineAndPanTheRenderedStem)
{
    for (int i = 2; i <= numStems; ++i)
        mixer.toggleMute (i);
    mixer.setLevels (1, 1.0, 0.0);
    const auto settings = movieEngine().gDestMovie->getTrackSettings (1);
    EXPECT_EQ (settings.volume, 256);
    EXPECT_EQ (settings.balance, -128);

    playFromStart();
    auto out = render (0.2);
    EXPECT_GT (out.getMagnitude (0, 0, out.getNumSamples()), 0.4f);
    EXPECT_EQ (out.getMagnitude (1, 0, out.getNumSamples()), 0.0f);
}

TEST_F (StemMixerTest, BalanceIsTruncatedTowardZeroOnTheWayToTheEngine)
{
    mixer.setLevels (1, 0.3, 0.5);
    const double exact = StemMixer::volumeAndBalanceFromLevels (0.3, 0.5).second;
    ASSERT_NE (exact, std::trunc (exact));
    EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (1).balance, (int) std::trunc (exact));
}

TEST_F (StemMixerTest, MinusAndPlusStepBothLevelsWithinRange)
{
    mixer.setLevels (1, 0.95, 0.3);
    mixer.stepLevels (1, 0.1);
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).left, 1.0);
    EXPECT_NEAR (mixer.getStrip (1).right, 0.4, 1e-9);
    for (int i = 0; i < 5; ++i)
        mixer.stepLevels (1, -0.1);
    EXPECT_NEAR (mixer.getStrip (1).left, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).right, 0.0);
}

TEST_F (StemMixerTest, LevelsWithoutASongChangeNothingInTheEngine)
{
    playerState().gSongLoaded = false;
    mixer.setLevels (1, 0.0, 1.0);
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).volume, 256.0);
    EXPECT_DOUBLE_EQ (mixer.getStrip (1).balance, 0.0);
    EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (1).balance, 0);
}

TEST_F (StemMixerTest, StripClicksMoveTheStripStates)
{
    using S = StemMixer::StripState;
    struct Click { bool solo; int state; };
    const Click clicks[] = { { false, S::muted }, { true, S::soloedAndMuted }, { false, S::soloed },
                             { true, S::normal }, { true, S::soloed }, { false, S::soloedAndMuted },
                             { true, S::muted }, { false, S::normal } };
    for (const auto& c : clicks)
    {
        c.solo ? mixer.soloClicked (2) : mixer.muteClicked (2);
        EXPECT_EQ (mixer.getStrip (2).state, c.state);
    }
    EXPECT_TRUE (warnings.isEmpty());
}

TEST_F (StemMixerTest, StripClicksWithoutASongWarnAndChangeNothing)
{
    playerState().gSongLoaded = false;
    mixer.muteClicked (1);
    mixer.soloClicked (1);
    EXPECT_EQ (warnings, juce::StringArray ({ "Please load a song first", "Please load a song first" }));
    EXPECT_EQ (mixState().muteVals[1], 0);
    EXPECT_EQ (mixState().soloVals[1], 0);
    EXPECT_EQ (mixer.getStrip (1).state, StemMixer::normal);
}

TEST_F (StemMixerTest, MasterMuteSilencesAndRestoresTheMovieVolume)
{
    mixer.toggleMute (3);
    mixer.setSolo (4, true, true);
    qt.setMovieVolume (0.75f);

    mixer.setMasterMute (true);
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 0.0f);
    EXPECT_FLOAT_EQ (mixState().gSavedMasterVolume, 0.75f);
    EXPECT_EQ (flags (mixState().muteVals), Flags (5, 0));
    EXPECT_EQ (flags (mixState().quietVals), Flags (5, 0));
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));
    for (int i = 1; i <= numStems; ++i)
        EXPECT_EQ (mixer.getStrip (i).state, StemMixer::muted);

    mixer.setMasterMute (false);
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 0.75f);
    for (int i = 1; i <= numStems; ++i)
        EXPECT_EQ (mixer.getStrip (i).state, StemMixer::normal);
}

TEST_F (StemMixerTest, AStripMuteUnderMasterMuteFirstEndsMasterMute)
{
    struct Shown : StemMixer::Listener { void masterMuteShown (bool on) override { shown.push_back (on); } std::vector<bool> shown; } view;
    mixer.addListener (&view);
    qt.setMovieVolume (0.75f);
    mixer.setMasterMute (true);
    mixer.muteClicked (2);
    mixer.removeListener (&view);

    EXPECT_FALSE (mixer.isMasterMuted());
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 0.75f);
    EXPECT_EQ (view.shown, (std::vector<bool> { true, false }));
    EXPECT_EQ (flags (mixState().muteVals), (Flags { 0, 1, 0, 0, 0 }));
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 3, 4, 5 }));
    EXPECT_EQ (mixer.getStrip (2).state, StemMixer::muted);
    EXPECT_EQ (mixer.getStrip (1).state, StemMixer::normal);
}

TEST_F (StemMixerTest, MasterMuteWithMoreStemsThanStripsSkipsTheMissingOnes)
{
    songState().gStemListLen = 7;
    mixer.setMasterMute (true);
    EXPECT_EQ (mixer.getNumStrips(), numStems);
    EXPECT_EQ (mixer.getStrip (numStems).state, StemMixer::muted);
}

TEST_F (StemMixerTest, MasterVolumeSliderEndsMasterMuteAndSetsTheMovieVolume)
{
    mixer.setMasterMute (true);
    mixer.setMasterVolume (0.5);
    EXPECT_FALSE (mixer.isMasterMuted());
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 0.5f);
    EXPECT_FLOAT_EQ (mixState().gSavedMasterVolume, 0.0f);
}

TEST_F (StemMixerTest, MasterVolumeStepsStayWithinRange)
{
    struct Case { double from, delta, to; };
    const Case cases[] = { { 0.95, 0.1, 1.0 }, { 0.05, -0.1, 0.0 }, { 0.5, 0.1, 0.6 }, { 1.0, 0.1, 1.0 }, { 0.0, -0.1, 0.0 } };
    for (const auto& c : cases)
    {
        mixer.setMasterVolume (c.from);
        mixer.stepMasterVolume (c.delta);
        EXPECT_NEAR (mixer.getMasterVolume(), c.to, 1e-9) << c.from << " " << c.delta;
        EXPECT_NEAR (qt.getMovieVolume(), c.to, 1.0 / 256.0);
    }
}

TEST_F (StemMixerTest, AVolumeStepAtTheTopStillEndsMasterMute)
{
    mixer.setMasterVolume (1.0);
    mixer.setMasterMute (true);
    mixer.stepMasterVolume (0.1);
    EXPECT_FALSE (mixer.isMasterMuted());
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 1.0f);
}

TEST_F (StemMixerTest, SoloRestartStopsAndStartsAtTheCounterRate)
{
    mixState().gSoloRestart = true;
    playerState().gRateValue = 24;
    ASSERT_FALSE (qt.isPlaying());
    mixer.setSolo (1, true, true);
    EXPECT_TRUE (qt.isPlaying());                  // a stopped song starts
    EXPECT_DOUBLE_EQ (playerState().gAvControlSetRateValue, 1.2);
    EXPECT_FLOAT_EQ (movieEngine().gDestMovie->getRate(), 1.2f);

    mixState().gSoloRestart = false;
    qt.stop();
    mixer.setSolo (1, false, true);
    EXPECT_FALSE (qt.isPlaying());
}

TEST_F (StemMixerTest, MeterValueFromDecibels)
{
    struct Case { float db, value; int dots; };
    const Case cases[] = { { -999.0f, 0.0f, 0 }, { -80.5f, 0.0f, 0 }, { -80.0f, 0.0f, 0 }, { 0.0f, 1.0f, 11 },
                           { 3.0f, 1.0f, 11 }, { -6.0206f, 0.70707f, 7 }, { -20.0f, 0.31607f, 3 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (StemMixer::meterValueFromDb (c.db), c.value, 1e-4) << c.db;
        EXPECT_EQ (StemMixer::litDots (StemMixer::meterValueFromDb (c.db)), c.dots) << c.db;
    }
}

TEST_F (StemMixerTest, MetersFollowTheRenderedLevels)
{
    mixer.toggleMute (2);
    playFromStart();
    render (0.2);
    qt.enableTrackLevelMetering();
    mixer.updateMeters();
    EXPECT_GT (mixer.getStrip (1).meter, 0.6f);    // noise peaking near 0.5 (about -6 dB)
    EXPECT_EQ (mixer.getStrip (2).meter, 0.0f);    // muted
}

TEST_F (StemMixerTest, StripsAreCreatedOnceWithDefaultNamesAndRenamed)
{
    mixer.ensureStrips (16);
    mixer.ensureStrips (3);
    ASSERT_EQ (mixer.getNumStemStrips(), 16);
    EXPECT_EQ (mixer.getStrip (1).name, "INT CLK");
    EXPECT_EQ (mixer.getStrip (14).name, "VOX CUE");
    EXPECT_EQ (mixer.getStrip (15).name, "??");
    mixer.setStemStripName (0, "Click");
    mixer.setStemStripName (16, "out of range");
    EXPECT_EQ (mixer.getStrip (1).name, "Click");
}

TEST_F (StemMixerTest, AFreshStartPutsTheMixBackOnANewPlayingMovie)
{
    mixer.toggleMute (2);
    mixer.setLevels (1, 0.25, 1.0);
    const auto balance = (int) StemMixer::volumeAndBalanceFromLevels (0.25, 1.0).second;

    // A song reset builds a new destination movie, which starts from the song's own settings.
    qt.stopUsingSegMovie();
    qt.startUsingSegMovie();
    ASSERT_EQ (audibleStems(), (std::vector<int> { 1, 2, 3, 4, 5 }));

    mixer.reapplyAll();
    EXPECT_EQ (audibleStems(), (std::vector<int> { 1, 3, 4, 5 }));
    EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (1).volume, 256);
    EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (1).balance, balance);
}
