/*
 * Drives KeyboardControl through the real KeyboardControlActions, wired to a player controller, a
 * stem mixer and a floating-video control. It checks that keys change the mix state, the master
 * volume, the transport and section navigation. The fixture builds a five-stem in-memory song
 * whose first stem is a ramp, so the sample heard at each render tick gives the song time. The
 * mix, song, user and keyboard states are shared globals, so SetUp, TearDown and some tests reset
 * them. FakeWindow records the window calls that the Ctrl-M tests compare.
 */
#include "mixer/MixState.h"
#include "mixer/StemMixer.h"
#include "player/ColourSelectorWindowControl.h"
#include "control/KeyboardControlActions.h"
#include "player/PlayerController.h"
#include "song/SongState.h"
#include "online/UserState.h"
#include "support/PlayerFixture.h"

namespace
{
    struct QuietHost : TransportHost
    {
        // Stores each message title instead of showing a dialog.
        void showMessage (const juce::String& title, const juce::String&) override { messages.add (title); }
        juce::StringArray messages;
    };

    /** The window's part, with the play button clicked at once instead of posted. */
    struct FakeWindow : KeyboardControlActions::Window
    {
        explicit FakeWindow (PlayerController& c) : controller (c) {}
        bool isSectionGridVisible() override { return gridVisible; }
        void repaintMain() override {}
        // Calling the transport directly makes play take effect before the key press returns, so a
        // test can check qt.isPlaying at once.
        void clickPlayButton() override { controller.getTransport().playButtonClicked(); }
        void clickStopButton() override { controller.getTransport().stopButtonClicked(); }
        void clickPreviousSongButton() override {}
        void clickNextSongButton() override {}
        void clickMasterMuteButton() override {}
        void copyScorePosition() override {}
        void showScoreMarkControls (bool shown) override { calls.add (shown ? "marks shown" : "marks hidden"); }
        void showScorePositionControls() override { calls.add ("position controls"); }
        bool arePlayerViewControlsShown() override { return playerViewShown; }
        void showPlayerViewControls() override { calls.add ("player view"); playerViewShown = true; }
        void sectionsToTimeBarAndReselectRow() override { calls.add ("sections to time bar"); }
        void refillScoreImageChooser (bool shown) override { calls.add (shown ? "chooser shown" : "chooser hidden"); }
        void runShowSet1() override { calls.add ("show set 1"); }

        PlayerController& controller;
        // Starts as shown; the start-up Ctrl-M test clears it to see the player view being shown.
        bool playerViewShown = true;
        juce::StringArray calls;
        bool gridVisible = false;
    };

    /** Five stems over four 3-second sections; stem 1 is a ramp that tells which song sample is heard. */
    struct KeyboardControlActionsTest : PlayerFixture
    {
        static constexpr int numStems = 5;
        // Twelve seconds of samples, covering the four 3-second sections.
        static constexpr int songSamples = (int) (12 * sr);

        KeyboardControlActionsTest()
        {
            std::vector<MemoryMediaSource::Track> tracks;
            juce::AudioBuffer<float> ramp (2, songSamples);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < songSamples; ++i)
                    ramp.setSample (ch, i, (float) i / (float) songSamples);
            tracks.push_back ({ "ramp", std::move (ramp) });
            for (int t = 2; t <= numStems; ++t)
                tracks.push_back ({ "stem", SyntheticSong::constant (2, songSamples, 0.0f) });
            song = std::make_shared<MemoryMediaSource> (sr, std::move (tracks));
            // The sections span 0–3, 3–6, 6–9 and 9–12 seconds and are named s0 to s3.
            for (int i = 0; i < 4; ++i)
                sections.appendSection (3.0f * i, 3.0f * (i + 1), "s" + juce::String (i));
        }

        void SetUp() override
        {
            PlayerFixture::SetUp();
            mixState().reset();
            songState().reset();
            // The song state must list five stems, and the mixer must have strips for them, before
            // any key addresses a stem.
            songState().gStemListLen = numStems;
            mixer.ensureStrips (numStems);
            ASSERT_TRUE (controller.getTransport().openMovie (juce::File ("/songs/a.qzm")));
            // The current song is reset before each test and again in TearDown, so no position or
            // section state carries over.
            controller.getTransport().resetCurrentSong();
        }

        void TearDown() override
        {
            controller.getTransport().resetCurrentSong();
            mixState().reset();
            songState().reset();
            PlayerFixture::TearDown();
        }

        // Builds a key press with no modifiers whose key code and text character are both c.
        bool press (juce::juce_wchar c) { return keyboard.keyPressed (juce::KeyPress ((int) c, {}, c)); }
        bool pressSpace() { return keyboard.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); }

        /** Plays in 100 ms ticks as the task timer does; the song positions heard at each tick's start. */
        std::vector<double> run (double seconds)
        {
            std::vector<double> heard;
            // The 1e-9 margin keeps rounding in t from adding a tick: run (0.5) makes exactly five
            // ticks, at 0, 0.1, 0.2, 0.3 and 0.4.
            for (double t = 0; t < seconds - 1e-9; t += 0.1)
            {
                auto out = render (0.1);
                // The first sample of channel 0 is the ramp at the tick's start, converted to
                // seconds.
                heard.push_back (out.getSample (0, 0) * songSamples / sr);
                // The current section is set before the callbacks and the navigator tick, so the
                // navigator decides from the section now being played.
                playerState().gCurSectionIndex = SectionNavigator::sectionAt (sections, qt.getPosition (2));
                qt.deliverTimeCallbacks();
                controller.getNavigator().taskTimerTick();
            }
            return heard;
        }

        SectionModelData sections;
        QuietHost host;
        // Members are built in declaration order: controller comes before rateAndPitch, which the
        // mixer takes, and actions needs window and floatingVideo, so reordering would bind
        // references to objects not yet built.
        PlayerController controller { qt, sections, host };
        RateAndPitch& rateAndPitch = controller.getRateAndPitch();
        StemMixer mixer { qt, rateAndPitch };
        juce::Component mainComponent, movieContainer;
        ColourSelectorWindowControl floatingVideo { mainComponent, movieContainer };
        FakeWindow window { controller };
        KeyboardControlActions actions { controller, qt, mixer, floatingVideo, window };
        KeyboardControl keyboard { actions };
    };
}

TEST_F (KeyboardControlActionsTest, OneSolosTheSecondStrip)
{
    EXPECT_TRUE (press ('1'));
    // Key '1' addresses stem 2, so strip 2 shows soloed and stem 1 goes silent; a second press
    // restores both.
    EXPECT_EQ (mixState().soloVals[2], 1);
    EXPECT_EQ (mixState().soloVals[1], 0);
    EXPECT_EQ (mixer.getStrip (2).state, StemMixer::soloed);
    EXPECT_FALSE (StemMixer::stemAudible (1));
    EXPECT_TRUE (StemMixer::stemAudible (2));

    EXPECT_TRUE (press ('1'));
    EXPECT_EQ (mixState().soloVals[2], 0);
    EXPECT_TRUE (StemMixer::stemAudible (1));
    EXPECT_EQ (mixer.getStrip (2).state, StemMixer::normal);
}

TEST_F (KeyboardControlActionsTest, MuteKeysShowOnTheStripAndSkipStemsTheSongLacks)
{
    EXPECT_TRUE (press ('w'));     // stem 3
    EXPECT_EQ (mixState().muteVals[3], 1);
    EXPECT_EQ (mixer.getStrip (3).state, StemMixer::muted);

    // Stem 10 is beyond the five stems set in SetUp, so the key changes no solo value, and
    // quietVals[1] stays zero.
    EXPECT_TRUE (press ('9'));     // stem 10 of a five-stem song
    EXPECT_EQ (mixState().soloVals[10], 0);
    EXPECT_EQ (mixState().quietVals[1], 0);
}

TEST_F (KeyboardControlActionsTest, VolumeKeysStopAtTheEnds)
{
    // One step up from 0.95 stops at 1.0 and one step down from 0.05 stops at 0.0; the movie
    // volume follows the master in both cases.
    mixer.setMasterVolume (0.95);
    EXPECT_TRUE (press ('d'));
    EXPECT_DOUBLE_EQ (mixer.getMasterVolume(), 1.0);
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 1.0f);

    mixer.setMasterVolume (0.05);
    EXPECT_TRUE (press ('c'));
    EXPECT_DOUBLE_EQ (mixer.getMasterVolume(), 0.0);
    EXPECT_FLOAT_EQ (qt.getMovieVolume(), 0.0f);
}

TEST_F (KeyboardControlActionsTest, SpaceWhileStoppedStartsPlayback)
{
    ASSERT_FALSE (qt.isPlaying());
    EXPECT_TRUE (pressSpace());
    EXPECT_TRUE (qt.isPlaying());
    EXPECT_EQ (sections.playState, 2);
}

TEST_F (KeyboardControlActionsTest, WhileTheGridShowsSpaceDoesNothing)
{
    window.gridVisible = true;
    // The key is still reported as used, although playback stays stopped.
    EXPECT_TRUE (pressSpace());
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_EQ (sections.playState, 0);
}

TEST_F (KeyboardControlActionsTest, NextThenSpaceConfirmsTheTargetAndSpaceAgainCancelsIt)
{
    pressSpace();
    run (0.5);
    ASSERT_EQ (playerState().gCurSectionIndex, 0);

    // Each '>' moves the jump target one section ahead of section 0; space confirms and highlights
    // it, and a second space sets every section index to -1.
    EXPECT_TRUE (press ('>'));
    EXPECT_EQ (playerState().gJumpToSectionIndex, 1);
    EXPECT_TRUE (pressSpace());
    EXPECT_TRUE (playerState().gHighlightToSection);
    EXPECT_EQ (playerState().gToSection, 1);

    EXPECT_TRUE (pressSpace());
    const auto& s = playerState();
    EXPECT_FALSE (s.gHighlightToSection);
    for (int index : { s.gJumpToSectionIndex, s.gToSection, s.gFromSection, s.gCurSectionIndex, s.gLoopSectionIndex })
        EXPECT_EQ (index, -1);
}

TEST_F (KeyboardControlActionsTest, AConfirmedTargetIsPlayedAtTheSectionEnd)
{
    pressSpace();
    run (0.5);
    press ('>');
    press ('>');
    pressSpace();
    // heard[i] is the time at the start of tick i, 0.5 + 0.1 i s: heard[20] is 2.5 s, still in
    // section 0, and heard[29] would be 3.4 s without the jump, but section 2 starts at 6.0 s, so
    // it is 6.4 s.
    const auto heard = run (3.0);       // from 0.5 s to 3.5 s of playing time
    EXPECT_NEAR (heard[20], 2.5, 0.01);
    EXPECT_NEAR (heard[29], 6.4, 0.01);   // after section 0 comes section 2
}

TEST_F (KeyboardControlActionsTest, GoWithATargetJumpsAtOnce)
{
    pressSpace();
    run (0.5);
    press ('>');
    press ('>');
    press ('>');
    EXPECT_TRUE (press ('g'));
    const auto heard = run (0.5);
    // Three '>' presses target section 3, which starts at 9 s; 9.1 ± 0.11 accepts the jump landing
    // at once (heard[2] = 9.2) or after the first tick (9.1).
    EXPECT_NEAR (heard[2], 9.1, 0.11);    // within one tick the third section ahead plays
}

TEST_F (KeyboardControlActionsTest, LoopKeyTogglesTheLoopModeButReportsTheKeyUnused)
{
    playerState().gCurSectionIndex = 2;
    // The loop takes the current section, 2, and the second press turns it off with index -1,
    // while keyPressed returns false both times.
    EXPECT_FALSE (press ('l'));
    EXPECT_TRUE (playerState().gLoopMode);
    EXPECT_EQ (playerState().gLoopSectionIndex, 2);
    EXPECT_FALSE (press ('L'));
    EXPECT_FALSE (playerState().gLoopMode);
    EXPECT_EQ (playerState().gLoopSectionIndex, -1);
}

TEST_F (KeyboardControlActionsTest, CtrlMAtStartUpShowsThePlayerView)
{
    window.playerViewShown = false;
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (window.calls, juce::StringArray ({ "marks shown", "player view", "sections to time bar" }));
    // The shared keyboard state is reset here, because this fixture's own TearDown resets only the
    // mix and song state.
    keyboardState().reset();
}

TEST_F (KeyboardControlActionsTest, CtrlMStopsPlaybackAndRefillsTheScoreImageChooser)
{
    // With the player view already shown and user level 3, Ctrl-M stops playback and shows score
    // marks, and a second press gives the same sequence with each shown flag reversed.
    userState().gUserLevel = 3;
    pressSpace();
    ASSERT_TRUE (qt.isPlaying());

    const auto ctrlM = juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 0);
    keyboard.keyPressed (ctrlM);
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_EQ (window.calls, juce::StringArray ({ "marks shown", "position controls", "chooser shown", "show set 1" }));

    window.calls.clear();
    keyboard.keyPressed (ctrlM);
    EXPECT_EQ (window.calls, juce::StringArray ({ "marks hidden", "position controls", "chooser hidden", "show set 1" }));
    // The user and keyboard states are globals that this fixture's TearDown does not reset, so the
    // test resets them itself.
    userState().reset();
    keyboardState().reset();
}
