/*
 * Tests SongTransport and SectionNavigator on a 12-second, one-track ramp through PlayerFixture,
 * where each sample equals its index divided by songSamples, so rendered output maps back to the
 * song sample heard. runStarts turns that into the song times where each unbroken stretch begins,
 * and a jump or loop shows up as a new entry. run copies the program's 100 ms tick order: render,
 * update the current section, deliver time callbacks, tick the navigator, then call the test's
 * hook. The tests cover gapless sections, loop mode, pending jump targets and their timer,
 * jump-now, play, pause and rate, the end of the song and time formatting.
 */
#include "player/SongTransport.h"
#include "support/PlayerFixture.h"

namespace
{
    /** A host that remembers what the transport asked of it. */
    struct FakeHost : TransportHost
    {
        // Only titles are kept, enough to check which boxes appeared and how many.
        void showMessage (const juce::String& title, const juce::String&) override { messages.add (title); }
        void selectNextRow() override { ++nextRows; }
        int getUserLevel() override { return level; }

        juce::StringArray messages;
        int nextRows = 0;
        // Stays -1 until a test sets a level for the end-of-song checks.
        int level = -1;
    };

    /** Four sections of 3 s over a song whose track 1 is a ramp: every output sample
        tells which song sample it came from. */
    struct NavigationTest : PlayerFixture
    {
        static constexpr int songSamples = (int) (12 * sr);

        NavigationTest()
        {
            std::vector<MemoryMediaSource::Track> tracks;
            juce::AudioBuffer<float> ramp (1, songSamples);
            // Sample i holds i/songSamples, so the sample at 3 s holds 0.25 and lround (value *
            // songSamples) recovers i.
            for (int i = 0; i < songSamples; ++i)
                ramp.setSample (0, i, (float) i / (float) songSamples);
            tracks.push_back ({ "ramp", std::move (ramp) });
            song = std::make_shared<MemoryMediaSource> (sr, std::move (tracks));

            // Sections 0-3, 3-6, 6-9 and 9-12 seconds.
            for (int i = 0; i < 4; ++i)
                sections.appendSection (3.0f * i, 3.0f * (i + 1), "s" + juce::String (i));
        }

        /** As selecting a set-list row does: load, then reset to the start. */
        void load()
        {
            ASSERT_TRUE (transport.openMovie (juce::File ("/songs/a.qzm")));
            // openMovie must succeed before resetCurrentSong returns the song to its start.
            transport.resetCurrentSong();
        }

        /** Plays in 100 ms ticks as the program does, returning the song sample heard at each output sample. */
        std::vector<int> run (double seconds, std::function<void (double)> atTick = {})
        {
            std::vector<int> heard;
            for (double t = 0; t < seconds - 1e-9; t += 0.1)
            {
                auto out = render (0.1);
                for (int i = 0; i < out.getNumSamples(); ++i)
                    heard.push_back (out.getSample (0, i) == 0.0f && heard.size() > 0 ? -1
                                                                                      : (int) std::lround (out.getSample (0, i) * songSamples));
                // The current section is updated from qt.getPosition (2) before callbacks and the
                // navigator tick, so they act on the section now playing.
                playerState().gCurSectionIndex = SectionNavigator::sectionAt (sections, qt.getPosition (2));
                qt.deliverTimeCallbacks();
                navigator.taskTimerTick();
                if (atTick)
                    atTick (qt.getPosition (2));
            }
            return heard;
        }

        /** The song-time starts of every contiguous run of heard samples, checking there is no gap inside. */
        static std::vector<double> runStarts (const std::vector<int>& heard)
        {
            std::vector<double> starts;
            for (size_t i = 0; i < heard.size(); ++i)
            {
                if (heard[i] < 0)
                    continue;
                // A stretch starts at the first sample, after silence, or wherever a sample is not
                // one past the previous one; dividing by sr turns it into seconds, so one gapless
                // pass gives {0.0}.
                if (i == 0 || heard[i - 1] < 0 || heard[i] != heard[i - 1] + 1)
                    starts.push_back (heard[i] / sr);
            }
            return starts;
        }

        SectionModelData sections;
        bool loopFlag = false;
        int loopIndex = -1;
        // Members are built in declaration order, and navigator and transport keep references to
        // sections, request and the members before them, so this order must stay.
        SegmentParams request { playerState().gLoopCurSectionSet, playerState().gLoopSectionIndex };
        SectionNavigator navigator { qt, sections, request };
        RateAndPitch rateAndPitch { &qt };
        FakeHost host;
        SongTransport transport { qt, sections, navigator, rateAndPitch, request, host };
    };

    std::vector<double> secondsOf (std::initializer_list<double> values) { return values; }
}

TEST_F (NavigationTest, SectionsFollowEachOtherWithoutAGap)
{
    load();
    transport.playButtonClicked();
    auto heard = run (12.5);
    EXPECT_EQ (runStarts (heard), secondsOf ({ 0.0 }));   // one unbroken run through all four sections
    EXPECT_TRUE (qt.isPlaying());
}

TEST_F (NavigationTest, LoopModeRepeatsTheSectionUntilSwitchedOff)
{
    load();
    transport.playButtonClicked();
    bool switchedOn = false;
    auto heard = run (14.0, [&] (double pos)
    {
        if (! switchedOn && pos >= 3.5)
        {
            transport.repeatClicked();    // loop mode on in section 1
            switchedOn = true;
        }
        if (playerState().gLoopMode && qt.getPosition (0) >= 9.2)
            transport.repeatClicked();    // off during the third pass, before the next is appended
    });
    // Output 0-6 is sections 0 and 1, 6-12 is two more passes of section 1, then section 2
    // follows, so output 12.5 s hears song 6.5 s.
    EXPECT_EQ (runStarts (heard), secondsOf ({ 0.0, 3.0, 3.0 }));   // then straight on into section 2
    EXPECT_EQ (heard[(size_t) (12.5 * sr)], (int) (6.5 * sr));
}

TEST_F (NavigationTest, ALoopRequestedTwiceIsCancelled)
{
    load();
    transport.playButtonClicked();
    auto heard = run (7.0, [&] (double pos)
    {
        if (pos >= 3.2 && pos < 3.3)
        {
            // Two loop requests in one tick cancel each other, so playback stays one unbroken
            // stretch.
            navigator.loopCurrentSection();
            navigator.loopCurrentSection();
        }
    });
    EXPECT_EQ (runStarts (heard), secondsOf ({ 0.0 }));
}

TEST_F (NavigationTest, SelectionStopsAtTheLastSectionAndExpiresWithoutEffect)
{
    load();
    transport.playButtonClicked();
    playerState().gCurSectionIndex = 2;
    // Starting from section 2, three presses stop at 3, the last section, and start the selection
    // timer.
    for (int i = 0; i < 3; ++i)
        navigator.selectNextSection();
    EXPECT_EQ (playerState().gJumpToSectionIndex, 3);
    EXPECT_TRUE (navigator.isSelectionTimerRunning());

    // Timing out clears gDuringTimerPeriod and stops the timer, and playback then goes on with no
    // jump.
    navigator.selectionTimedOut();
    EXPECT_FALSE (playerState().gDuringTimerPeriod);
    EXPECT_FALSE (navigator.isSelectionTimerRunning());
    auto heard = run (7.0);
    EXPECT_EQ (runStarts (heard), secondsOf ({ 0.0 }));
}

TEST_F (NavigationTest, AConfirmedJumpWinsOverALoopAtTheSectionEnd)
{
    load();
    transport.playButtonClicked();
    auto heard = run (8.0, [&] (double pos)
    {
        if (pos >= 1.0 && pos < 1.1)
        {
            // Both a loop of section 0 and a confirmed target of section 2 are pending; at 3 s the
            // target wins, so the second stretch starts at 6, not at 0.
            navigator.loopCurrentSection();
            navigator.selectNextSection();
            navigator.selectNextSection();   // target: section 2
            navigator.toggleJumpMark();
        }
    });
    const auto starts = runStarts (heard);
    ASSERT_GE (starts.size(), 2u);
    EXPECT_DOUBLE_EQ (starts[1], 6.0);
}

// In loop mode the section end confirms a pending target by itself; one the user has
// already confirmed with Space must not be toggled off again there.
TEST_F (NavigationTest, InLoopModeATargetConfirmedByTheUserIsTakenAtTheSectionEnd)
{
    // Both variants must give {0, 3, 9}: the second pass of section 1 starts at 3, and its end
    // jumps to section 3 at 9.
    for (const bool userConfirms : { false, true })
    {
        SCOPED_TRACE (userConfirms ? "'>' twice, then Space" : "'>' twice only");
        load();
        transport.playButtonClicked();
        bool selected = false;
        auto heard = run (11.0, [&] (double pos)
        {
            if (! playerState().gLoopMode && pos >= 3.5)
                transport.repeatClicked();          // loop mode on in section 1
            if (! selected && qt.getPosition (0) >= 6.5)
            {
                navigator.selectNextSection();
                navigator.selectNextSection();      // target: section 3, during the second pass
                if (userConfirms)
                    navigator.toggleJumpMark();
                selected = true;
            }
        });
        EXPECT_EQ (runStarts (heard), secondsOf ({ 0.0, 3.0, 9.0 }));
        // Switching loop mode off and stopping lets the next iteration start from a clean state.
        transport.repeatClicked();
        transport.stopButtonClicked();
    }
}

TEST_F (NavigationTest, JumpNowWhilePlayingGoesOnWithTheTargetWithinATick)
{
    load();
    transport.playButtonClicked();
    std::size_t jumpedAt = 0;
    std::vector<int> heardBefore;
    auto heard = run (3.0, [&] (double pos)
    {
        if (jumpedAt == 0 && pos >= 1.0)
        {
            // Jumping to section 3 at 1.0 s must bring song time 9 into the output before 1.3 s,
            // at most about one tick after the request.
            playerState().gJumpToSectionIndex = 3;
            EXPECT_TRUE (navigator.jumpToSelectedSectionNow());
            jumpedAt = 1;
        }
    });
    const auto starts = runStarts (heard);
    ASSERT_EQ (starts.size(), 2u);
    EXPECT_DOUBLE_EQ (starts[1], 9.0);
    const auto firstTarget = std::find (heard.begin(), heard.end(), (int) (9.0 * sr)) - heard.begin();
    EXPECT_LT (firstTarget, (long) (1.3 * sr));   // at most about one tick of silence
}

TEST_F (NavigationTest, JumpNowWhileStoppedCuesTheTarget)
{
    load();
    playerState().gJumpToSectionIndex = 2;
    // With playState 2, jump-now cues gApparentPos at 6 and clears the target to -1; playing then
    // starts there.
    sections.playState = 2;
    EXPECT_TRUE (navigator.jumpToSelectedSectionNow());
    EXPECT_DOUBLE_EQ (movieEngine().gApparentPos, 6.0);
    EXPECT_EQ (playerState().gJumpToSectionIndex, -1);

    qt.play();
    auto heard = run (1.0);
    EXPECT_DOUBLE_EQ (runStarts (heard).front(), 6.0);
}

TEST_F (NavigationTest, NothingIsAppendedBeforePlayStarted)
{
    load();
    sections.playState = 0;
    // With playState 0, insertNextSegment appends nothing, so the destination keeps duration 0.
    navigator.insertNextSegment();
    EXPECT_EQ (movieEngine().gDestMovie->getDuration(), 0);
}

//==============================================================================
TEST_F (NavigationTest, PlayPausesAndResumesAtTheCounterRate)
{
    load();
    transport.playButtonClicked();
    run (1.0);
    transport.playButtonClicked();
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_EQ (sections.playState, 2);
    // Pausing keeps playState 2 and the position; resuming with gRateValue 24 returns to that
    // position with a destination rate of 1.2.
    const double pausedAt = qt.getPosition (2);

    playerState().gRateValue = 24;
    transport.playButtonClicked();
    EXPECT_TRUE (qt.isPlaying());
    EXPECT_EQ (sections.playState, 1);
    EXPECT_NEAR (qt.getPosition (2), pausedAt, 1e-9);
    EXPECT_FLOAT_EQ ((float) dest().getRate(), 1.2f);
}

TEST_F (NavigationTest, PlayStartsAtTheToSectionOrAtTheSelectedTarget)
{
    load();
    // gToSection 2 starts play at 6; when a target of 1 is also selected, the target wins and play
    // starts at 3.
    playerState().gToSection = 2;
    transport.playButtonClicked();
    EXPECT_DOUBLE_EQ (runStarts (run (0.5)).front(), 6.0);

    transport.stopButtonClicked();
    EXPECT_FALSE (qt.isPlaying());
    playerState().gToSection = 2;
    playerState().gJumpToSectionIndex = 1;
    transport.playButtonClicked();
    EXPECT_DOUBLE_EQ (runStarts (run (0.5)).front(), 3.0);
}

TEST_F (NavigationTest, TheEndOfTheSongSelectsTheNextRowStopped)
{
    load();
    transport.playButtonClicked();
    EXPECT_TRUE (transport.isEndOfSongTimerRunning());
    // The end-of-song timer runs while playing; at 11.5 s the tick does nothing yet.
    run (11.5);
    transport.endOfSongTick();
    EXPECT_EQ (host.nextRows, 0);

    // Near the end, one tick selects the next row once, stops playback and stops the timer.
    qt.setPosition (0, 11.97);
    render (0.01);
    transport.endOfSongTick();
    EXPECT_EQ (host.nextRows, 1);
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_FALSE (transport.isEndOfSongTimerRunning());
}

TEST_F (NavigationTest, TheEndOfTheSongWaitsForHighLevelsAndAfterAJumpNow)
{
    load();
    transport.playButtonClicked();
    run (11.5);
    qt.setPosition (0, 11.99);
    render (0.01);

    // Level 3 holds the next row back, and so does level 2 right after a jump; with the last jump
    // 2500 ms back the row is selected.
    host.level = 3;
    transport.endOfSongTick();
    EXPECT_EQ (host.nextRows, 0);

    host.level = 2;
    playerState().gLastJumpTime = juce::Time::getMillisecondCounter();
    transport.endOfSongTick();
    EXPECT_EQ (host.nextRows, 0);

    playerState().gLastJumpTime = juce::Time::getMillisecondCounter() - 2500;
    transport.endOfSongTick();
    EXPECT_EQ (host.nextRows, 1);
}

TEST_F (NavigationTest, PlayWithoutASongAsksForOne)
{
    // With no song, play shows a single box; a failed openMovie adds none and leaves gSongLoaded
    // false.
    transport.playButtonClicked();
    EXPECT_EQ (host.messages, juce::StringArray ({ "Please load a song first" }));
    // The loader reports a movie that does not open; the transport itself adds no second box.
    EXPECT_FALSE (transport.openMovie (juce::File ("/songs/missing.qzm")));
    EXPECT_EQ (host.messages.size(), 1);
    EXPECT_FALSE (playerState().gSongLoaded);
}

TEST (TimeBox, MinutesAndSecondsAreTruncated)
{
    // Minutes and seconds are truncated: 125.7 is 2 min 5 s, so "02:05"; -0.4 gives "00:00" and
    // 3599.99 gives "59:59".
    EXPECT_EQ (SongTransport::formatTime (125.7), "02:05");
    EXPECT_EQ (SongTransport::formatTime (0.0), "00:00");
    EXPECT_EQ (SongTransport::formatTime (-0.4), "00:00");
    EXPECT_EQ (SongTransport::formatTime (3599.99), "59:59");
}
