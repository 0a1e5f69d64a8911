/*
 * Tests SegueController, which preloads the next song while the current one plays and switches the
 * output to it when the song ends. The fixture is also the controller's Host: nextSongOfSegue
 * names the next song and counts the calls, takeOverSegue collects the handed-over movies, and
 * openNext answers the file opener in one of three ways. Each test advances the controller with
 * tick(), renders audio through an AudioOutput that is never opened, and watches isPreloading,
 * isArmed and holdsEndOfSong.
 */
#include <gtest/gtest.h>
#include "support/WaitFor.h"
#include "engine/AudioOutput.h"
#include "player/SegueController.h"
#include "support/PlayerFixture.h"
#include <thread>

namespace
{
    struct SegueControllerTest : PlayerFixture, SegueController::Host
    {
        enum class NextOpens { now, fails, never };

        std::shared_ptr<MemoryMediaSource> nextSong = SyntheticSong::noiseSong (2, 3.0);
        NextOpens nextOpens = NextOpens::now;
        bool rowSegues = true;
        int asked = 0;
        std::vector<SongPreload::Movies> takenOver;

        SectionModelData sections;
        AudioOutput output;   // rendered by the test, never opened
        SegueController controller { qt, &output, sections,
                                     [this] (const juce::File&, juce::String& error) { return openNext (error); }, *this };

        // With never it blocks until its thread is asked to exit. With fails it sets an error and
        // returns null. With now it returns the synthetic song.
        std::shared_ptr<const MediaSource> openNext (juce::String& error)
        {
            if (nextOpens == NextOpens::never)
                while (! juce::Thread::currentThreadShouldExit())
                    juce::Thread::sleep (1);
            if (nextOpens != NextOpens::now)
            {
                error = "cannot open";
                return nullptr;
            }
            return nextSong;
        }

        std::optional<SegueController::NextSong> nextSongOfSegue() override
        {
            ++asked;
            // Without a segue mark on the row nothing is returned, and no preload starts.
            if (! rowSegues)
                return {};
            SegueController::NextSong next;
            next.plan.movieFile = juce::File ("/songs/b.qzm");
            next.row = 1;
            return next;
        }

        void takeOverSegue (SongPreload::Movies movies, const SegueController::NextSong&) override
        {
            takenOver.push_back (std::move (movies));
        }

        /** The song plays on the output, with its last section (40 s to 45 s) in the movie. */
        void playLastSection()
        {
            // playState 2 is the value these tests use for a playing song; the 40 to 45 s range is
            // the song's last section, and the output renders the destination.
            loadAndStart();
            sections.playState = 2;
            bool loopFlag = false;
            int loopIndex = -1;
            SegmentParams request { loopFlag, loopIndex };
            request.sTime = 40.0f;
            request.eTime = 45.0f;
            qt.startUsingSegMovie (&request);
            qt.play();
            output.setPlayer (&dest());
        }

        void renderSeconds (double seconds)
        {
            juce::AudioBuffer<float> block (2, 512);
            // Renders in 512-frame device blocks, so the time covered is rounded up to a whole
            // block.
            for (int done = 0; done < (int) (seconds * sr); done += 512)
                output.renderDeviceBlock (block.getArrayOfWritePointers(), 2, 512);
        }

        void TearDown() override
        {
            // Detached first, so the output no longer reads the destination when the fixture tears
            // it down.
            output.setPlayer (nullptr);
            PlayerFixture::TearDown();
        }
    };
}

TEST_F (SegueControllerTest, ArmsOnceTheLastSectionIsInAndHandsTheSongOverAfterTheSwitch)
{
    playLastSection();
    controller.tick();
    ASSERT_TRUE (controller.isPreloading());
    // The preload completes asynchronously, so ticks repeat until the controller arms or waitFor
    // gives up.
    ASSERT_TRUE (waitFor ([this] { controller.tick(); return controller.isArmed(); }, 10000));
    EXPECT_TRUE (controller.holdsEndOfSong());

    // 5.5 s runs past the 5 s section, so the song's end passes and the next tick hands the
    // preloaded movies to the host.
    renderSeconds (5.5);
    controller.tick();
    ASSERT_EQ (takenOver.size(), 1u);
    EXPECT_FALSE (controller.isPreloading());
    EXPECT_FALSE (controller.isArmed());
    ASSERT_NE (takenOver[0].destination, nullptr);
    EXPECT_GT (takenOver[0].destination->getPlayer().getPosition(), 0) << "the next song plays on the output";
}

TEST_F (SegueControllerTest, ALoopOfTheLastSectionMovesTheSwitchAndAJumpBackCancelsIt)
{
    playLastSection();
    ASSERT_TRUE (waitFor ([this] { controller.tick(); return controller.isArmed(); }, 10000));

    bool loopFlag = false;
    int loopIndex = -1;
    SegmentParams request { loopFlag, loopIndex };
    request.sTime = 40.0f;
    request.eTime = 45.0f;
    // Appending the last section again moves the song's end 5 s later, and no handover is expected
    // after 5.5 s.
    qt.startUsingSegMovie (&request);   // looped: the song now ends 5 s later
    controller.tick();
    renderSeconds (5.5);
    controller.tick();
    EXPECT_TRUE (takenOver.empty()) << "switched at the end of the first pass";

    request.sTime = 10.0f;
    request.eTime = 20.0f;
    // Jumping back to 10 to 20 s means the last section no longer ends the song, so the controller
    // disarms and 15 s of rendering hands nothing over.
    qt.startUsingSegMovie (&request);   // a jump back: the song goes on
    controller.tick();
    EXPECT_FALSE (controller.isArmed());
    renderSeconds (15.0);
    controller.tick();
    EXPECT_TRUE (takenOver.empty());
}

TEST_F (SegueControllerTest, WhenTheNextSongIsNotReadyAtTheEndTheSongEndsAsUsualAndItIsNotTriedAgain)
{
    // Three ways the next song is not ready when the song ends. Each must leave the controller
    // idle, and the host must not be asked again.
    struct Case { const char* name; NextOpens opens; bool lastSectionIn; };
    const Case cases[] {
        { "the next song does not open", NextOpens::fails, true },
        { "the next song is still opening", NextOpens::never, true },
        { "ready, but the last section is not in the movie", NextOpens::now, false },
    };
    for (const auto& c : cases)
    {
        nextOpens = c.opens;
        if (c.lastSectionIn)
            playLastSection();
        else
        {
            loadAndStart();
            sections.playState = 2;
        }
        controller.tick();
        ASSERT_TRUE (controller.isPreloading()) << c.name;
        // A failing open ends the preload by itself; a ready one is waited for until
        // isNextSongReady.
        if (c.opens == NextOpens::fails)
        {
            ASSERT_TRUE (waitFor ([this] { controller.tick(); return ! controller.isPreloading(); }, 10000)) << c.name;
        }
        if (c.opens == NextOpens::now)
        {
            ASSERT_TRUE (waitFor ([this] { controller.tick(); return controller.isNextSongReady(); }, 10000)) << c.name;
        }
        EXPECT_FALSE (controller.isArmed()) << c.name;

        EXPECT_FALSE (controller.holdsEndOfSong()) << c.name;
        EXPECT_FALSE (controller.isPreloading()) << c.name;
        const int askedBefore = asked;
        controller.tick();
        EXPECT_EQ (asked, askedBefore) << c.name << ": asked again for the same song";
        EXPECT_FALSE (controller.isPreloading()) << c.name;

        // Stopped: the next play of the song may try again.
        sections.playState = 0;
        // playState 0 and a tick reset the controller, and the cleanup leaves qt and the engine
        // empty for the next case.
        controller.tick();
        output.setPlayer (nullptr);
        qt.closeMovie();
        qt.stopUsingSegMovie();
        movieEngine().reset();
    }
}

TEST_F (SegueControllerTest, NoMarkNoPreloadAMarkSetWhilePlayingCountsAndAStopDropsThePreload)
{
    rowSegues = false;
    playLastSection();
    controller.tick();
    EXPECT_FALSE (controller.isPreloading());

    rowSegues = true;   // marked while the song plays: it still runs into the next one
    // A mark set while the song plays is picked up by later ticks.
    ASSERT_TRUE (waitFor ([this] { controller.tick(); return controller.isPreloading(); }, 5000));
    sections.playState = 0;   // stopped: the song went back to its start
    // A stop drops the preload and any arming.
    controller.tick();
    EXPECT_FALSE (controller.isPreloading());
    EXPECT_FALSE (controller.isArmed());
}
