#include "support/JackCloseHang.h"
#include "support/JackRig.h"
#include "support/WaitFor.h"
#include "engine/UnderrunReport.h"
#include <jack/jack.h>
#include <thread>

using namespace JackRig;

namespace
{
    struct JackOutput : ::testing::Test
    {
        void SetUp() override
        {
            if (! DummyJackServer::available())
                GTEST_SKIP() << "jackd (Debian's jackd2) is not installed";
            ASSERT_TRUE (server.start());
        }

        void TearDown() override
        {
            output.setPlayer (nullptr);
            output.close();
            output.getDeviceManager().closeAudioDevice();
        }

        void openOnJack()
        {
            output.open (songRate, 600, jackChoice().get());
            ASSERT_TRUE (output.isOnJack());
            ASSERT_FALSE (output.isUsingClock());
        }

        DummyJackServer server;
        std::unique_ptr<MoviePlayer> player;
        AudioOutput output;   // last: it goes first, while what it renders is still there
    };
}

TEST_F (JackOutput, EveryOutputOfTheServerIsAPortNamedByNumberAndWiredToItsPlaybackPort)
{
    openOnJack();
    const auto ports = JackPorts::outputPorts();
    ASSERT_EQ (ports.size(), 16) << ports.joinIntoString (", ");
    for (int i = 0; i < ports.size(); ++i)
    {
        EXPECT_EQ (ports[i], "Quorvane:out " + juce::String (i + 1));
        EXPECT_EQ (connectionsOf (ports[i]), juce::StringArray ("system:playback_" + juce::String (i + 1)));
    }
}

TEST_F (JackOutput, EachPairCarriesExactlyItsStemsAndTheOtherPortsAreSilent)
{
    player = playTones (toneSong (20.0));
    output.setPlayer (player.get());
    openOnJack();

    const auto ports = JackPorts::outputPorts();
    ASSERT_EQ (ports.size(), 16);
    const auto heard = record (ports, 0.5, *player);

    EXPECT_EQ (tonesOnPair (1), "440 2500");   // the routing under test, spelled out once
    EXPECT_EQ (tonesOnPair (3), "3500");
    for (int ch = 0; ch < 16; ++ch)
    {
        const auto expected = tonesOnPair (ch / 2 + 1);
        EXPECT_EQ (tonesHeard (heard, ch, 48000.0), expected) << ports[ch];
        if (expected.isEmpty())
        {
            EXPECT_LT (heard.getMagnitude (ch, 0, heard.getNumSamples()), 1.0e-6f) << ports[ch];
        }
    }
    EXPECT_EQ (output.getUnderruns(), 0);
}

TEST_F (JackOutput, ABlockTheServerWaitedForIsCountedAsAnXrunApartFromUnderruns)
{
    // Another client of the server that holds up one cycle for many periods: the whole graph is late.
    struct StallingClient
    {
        StallingClient() : client (jack_client_open ("qv staller", JackNoStartServer, nullptr))
        {
            jack_set_process_callback (client, [] (jack_nframes_t, void* self)
            {
                if (static_cast<StallingClient*> (self)->stallOnce.exchange (false))
                    juce::Thread::sleep (100);
                return 0;
            }, this);
            jack_activate (client);
        }
        ~StallingClient() { jack_client_close (client); }
        jack_client_t* const client;
        std::atomic<bool> stallOnce { false };
    };

    player = playTones (toneSong (20.0));
    output.setPlayer (player.get());
    openOnJack();
    StallingClient other;
    ASSERT_TRUE (pumpUntil ([&] { return player->getPosition() > (juce::int64) (0.2 * songRate); }, 5000));
    const int before = output.getDeviceXruns();

    other.stallOnce = true;
    EXPECT_TRUE (pumpUntil ([&] { return output.getDeviceXruns() > before; }, 5000));
    EXPECT_EQ (output.getUnderruns(), 0) << "the player kept up: the stall was the server's";
}

TEST_F (JackOutput, ASegueJoinsTheTwoSongsOnTheServerWithoutAGapOrARepeat)
{
    // One unbroken sine cut in two songs: played back to back it is the same sine, so a gap, a
    // repeated block or a click at the join shows as a quiet run or a step the sine never makes.
    const double hz = 440.0;
    const float level = 0.25f;
    const int lengthA = (int) songRate, lengthB = (int) (1.5 * songRate);
    const auto whole = SyntheticSong::sine (2, lengthA + lengthB, songRate, hz, level);
    auto playerOf = [&whole] (int from, int n)
    {
        juce::AudioBuffer<float> part (2, n);
        for (int ch = 0; ch < 2; ++ch)
            part.copyFrom (ch, 0, whole, ch, from, n);
        std::vector<MemoryMediaSource::Track> tracks;
        tracks.push_back ({ "sine", std::move (part) });
        auto song = std::make_shared<MemoryMediaSource> (songRate, std::move (tracks));
        auto p = std::make_unique<MoviePlayer> (song, MoviePlayer::Mode::realTime);
        p->setEditList (EditList().withInsert (0, n, 0));
        p->start();
        return p;
    };

    openOnJack();
    const auto ports = JackPorts::outputPorts();
    ASSERT_GE (ports.size(), 2);

    // A server xrun drops a cycle of the recording itself, whatever the player does: such a take
    // proves nothing either way, and the join is played again from the start.
    juce::AudioBuffer<float> heard;
    bool cleanTake = false;
    for (int take = 0; take < 4 && ! cleanTake; ++take)
    {
        player = playerOf (0, lengthA);
        auto next = playerOf (lengthA, lengthB);
        output.setPlayer (player.get());
        output.setNextPlayer (next.get(), player->getDuration());
        const juce::ScopeGuard notRenderedOnceGone { [this] { output.setNextPlayer (nullptr, -1); output.setPlayer (nullptr); } };
        const int xrunsBefore = output.getDeviceXruns();
        heard = record ({ ports[0] }, 1.8, *player);   // from 0.1 s into the first song to well into the second
        EXPECT_TRUE (output.takeSegueDone()) << "the second song took over";
        cleanTake = output.getDeviceXruns() == xrunsBefore;
    }
    if (! cleanTake)
        GTEST_SKIP() << "every take of the join had a server xrun: this machine is too busy to judge it";

    const double steepestStep = level * 2.0 * juce::MathConstants<double>::pi * hz / 48000.0;
    int quietRun = 0, longestQuietRun = 0;
    float largestStep = 0;
    for (int i = 1; i < heard.getNumSamples(); ++i)
    {
        const float v = heard.getSample (0, i);
        quietRun = std::abs (v) < 0.02f ? quietRun + 1 : 0;
        longestQuietRun = juce::jmax (longestQuietRun, quietRun);
        largestStep = juce::jmax (largestStep, std::abs (v - heard.getSample (0, i - 1)));
    }
    EXPECT_LT (longestQuietRun, 12) << "a gap: the sine passes zero in a few samples";
    EXPECT_LT (largestStep, 1.5 * steepestStep) << "a click or a repeat at the join";
    EXPECT_NEAR (toneLevel (heard, 0, hz, 48000.0), level, 0.02) << "the tone all through";
    EXPECT_EQ (output.getUnderruns(), 0);
}

namespace
{
    /** The longest the message thread went without running its timers, and a watchdog that ends
        the run with a message where it never comes back (a test frozen for ever tells nothing). */
    struct MessageThreadWatch : private juce::Timer
    {
        MessageThreadWatch()
        {
            last = juce::Time::getMillisecondCounterHiRes();
            startTimer (10);
            watchdog = std::thread ([this]
            {
                while (! done.load())
                {
                    if (juce::Time::getMillisecondCounterHiRes() - last.load() > 30000.0)
                    {
                        std::fprintf (stderr, "the message thread has been blocked for 30 s\n");
                        std::_Exit (1);
                    }
                    std::this_thread::sleep_for (std::chrono::milliseconds (100));
                }
            });
        }

        ~MessageThreadWatch() override
        {
            stopTimer();
            done = true;
            watchdog.join();
        }

        void timerCallback() override
        {
            const double now = juce::Time::getMillisecondCounterHiRes();
            longest = juce::jmax (longest.load(), now - last.load());
            last = now;
        }

        std::atomic<double> last { 0 }, longest { 0 };
        std::atomic<bool> done { false };
        std::thread watchdog;
    };

    /** Threads that keep both processors busy for as long as they live, at idle priority as a
        stage machine's keep-awake loops run: the processors never halt, and every other thread
        of the machine is held up now and then. */
    struct BusyLoops
    {
        BusyLoops()
        {
            for (int i = 0; i < 2; ++i)
                threads.emplace_back ([this]
                {
                    const sched_param idle {};
                    pthread_setschedparam (pthread_self(), SCHED_IDLE, &idle);
                    while (! done.load (std::memory_order_relaxed)) {}
                });
        }
        ~BusyLoops()
        {
            done = true;
            for (auto& t : threads)
                t.join();
        }
        std::atomic<bool> done { false };
        std::vector<std::thread> threads;
    };
}

TEST_F (JackOutput, FiftyLossesAndReturnsOfTheServerUnderLoadNeverTakeThePlayerDownNorHoldUpTheMessageThread)
{
    // Ten seconds of tones, chained thirty times: the song plays all through the run.
    auto song = toneSong (10.0);
    player = playTones (song);
    EditList chain;
    for (int i = 0; i < 30; ++i)
        chain = chain.withInsert (0, song->getLengthInSamples(), chain.getDuration());
    player->setEditList (chain);
    output.setPlayer (player.get());
    openOnJack();

    // What the program does on the message thread: the clock while the server is gone, the
    // server again once it is back. (The program asks the server once a second; here the test says
    // when it is back, so that no client is opened while the server cleans up after itself: a
    // server going away removes the files of libjack's metadata database, and a client opening them
    // meanwhile can find them cut short, which takes any later client of the machine down.)
    std::atomic<bool> onClock { false }, onJack { true }, serverUp { true };
    struct Reopener : juce::Timer
    {
        std::function<void()> check;
        void timerCallback() override { check(); }
    } reopener;
    reopener.check = [&]
    {
        auto* device = output.getDeviceManager().getCurrentAudioDevice();
        if (! output.isUsingClock() && (device == nullptr || ! device->isPlaying()))
            output.openWithClock (songRate);
        else if (output.isUsingClock() && serverUp.load())
            output.open (songRate, 600, jackChoice().get());
        onClock = output.isUsingClock();
        onJack = ! output.isUsingClock() && output.isOnJack();
    };
    reopener.startTimer (20);

    constexpr int rounds = 50;
    std::atomic<int> heardAfter { 0 }, round { 0 };
    std::atomic<bool> finished { false };
    juce::String failure;
    MessageThreadWatch watch;
    BusyLoops load;

    // The server goes and comes back from a thread of its own while the message thread only runs
    // the program's timers, so that any wait the watch sees is the player's.
    std::thread stageHand ([&]
    {
        const juce::ScopeGuard done { [&] { finished = true; } };
        for (;; ++round)
        {
            if (! waitFor ([&] { return onJack.load(); }, 10000) || JackPorts::outputPorts().size() != 16)
            {
                failure = "the player did not come back to the server";
                return;
            }
            {
                JackRecorder recorder ({ "Quorvane:out 1" }, 4096);
                if (! recorder.isReady())
                {
                    failure = "could not wire to the player's first port";
                    return;
                }
                recorder.start();
                if (! waitFor ([&] { return recorder.isFull(); }, 5000))
                {
                    failure = "the server's cycles stopped";
                    return;
                }
                if (recorder.getAudio().getMagnitude (0, 0, 4096) < 0.1f)
                {
                    failure = "silence on out 1";
                    return;
                }
            }
            ++heardAfter;
            if (round == rounds)
                return;
            // Now and then libjack's close of the client that lost its server hangs.
            if (round % 10 == 5)
                JackCloseHang::armNext (10000);
            serverUp = false;
            server.stop();
            if (! waitFor ([&] { return onClock.load() && ! onJack.load(); }, 10000))
            {
                failure = "the server's loss went unnoticed";
                return;
            }
            if (! server.start())
            {
                failure = "the server did not start again";
                return;
            }
            serverUp = true;
        }
    });

    const bool ended = pumpUntil ([&] { return finished.load(); }, 600000);
    stageHand.join();
    reopener.stopTimer();
    JackCloseHang::release();
    ASSERT_TRUE (ended);
    EXPECT_TRUE (failure.isEmpty()) << failure << " after " << round.load() << " losses of the server";
    EXPECT_EQ (heardAfter.load(), rounds + 1) << "the player was heard at first and after each return of the server";
    // Opening a client takes a few round trips to the server, long ones on a busy machine; a close
    // that hangs must not hold the message thread for good.
    EXPECT_LT (watch.longest.load(), 5000.0) << "the message thread was held up";
    EXPECT_EQ (JackCloseHang::count(), rounds / 10) << "the closes that hung were the lost clients'";
}

namespace
{
    /** Upward zero crossings per second of a channel, over its samples from `from` on. */
    double crossingsPerSecond (const juce::AudioBuffer<float>& audio, int channel, int from, double rate)
    {
        int upward = 0, first = -1, last = -1;
        for (int i = from; i + 1 < audio.getNumSamples(); ++i)
            if (audio.getSample (channel, i) < 0 && audio.getSample (channel, i + 1) >= 0)
            {
                first = first < 0 ? i : first;
                last = i;
                ++upward;
            }
        return upward > 1 ? (upward - 1) * rate / (last - first) : 0.0;
    }
}

TEST_F (JackOutput, SongsOfEachRateAreHeardAtTheirOwnPitchOnTheServer)
{
    openOnJack();
    const auto ports = JackPorts::outputPorts();
    ASSERT_GE (ports.size(), 2);
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::vector<MemoryMediaSource::Track> tracks;
        tracks.push_back ({ "1 kHz", SyntheticSong::sine (2, (int) (10 * rate), rate, 1000.0, 0.25f) });
        auto song = std::make_shared<MemoryMediaSource> (rate, std::move (tracks));
        player = std::make_unique<MoviePlayer> (song, MoviePlayer::Mode::realTime);
        player->setEditList (EditList().withInsert (0, song->getLengthInSamples(), 0));
        player->start();
        output.setPlayer (player.get());

        const auto heard = record ({ ports[0] }, 1.0, *player);
        EXPECT_NEAR (crossingsPerSecond (heard, 0, 0, 48000.0), 1000.0, 3.0) << "a song at " << rate << " Hz";
        output.setPlayer (nullptr);
    }
}

namespace
{
    /** Changes the server's block size, as jack_bufsize does. */
    bool setServerBlockSize (int frames)
    {
        auto* client = jack_client_open ("qv bufsize", JackNoStartServer, nullptr);
        if (client == nullptr)
            return false;
        const bool set = jack_set_buffer_size (client, (jack_nframes_t) frames) == 0;
        jack_client_close (client);
        return set;
    }
}

TEST_F (JackOutput, ABlockSizeChangedWhilePlayingDecidesRenderingAheadAgain)
{
    // Four pairs stretched and shifted: the work that short blocks cannot take in their own cycle.
    player = playTones (toneSong (30.0));
    player->setRate (1.25);
    player->setPitch (200.0);
    output.setPlayer (player.get());
    ASSERT_TRUE (setServerBlockSize (1024));
    openOnJack();
    ASSERT_FALSE (output.isRenderingAhead()) << "long blocks are rendered in the server's cycle";
    const auto ports = JackPorts::outputPorts();
    ASSERT_EQ (ports.size(), 16);

    for (int frames : { 128, 1024, 256 })
    {
        SCOPED_TRACE ("blocks of " + juce::String (frames));
        ASSERT_TRUE (setServerBlockSize (frames));
        const bool ahead = frames < AudioOutput::shortBlock;
        EXPECT_TRUE (pumpUntil ([&] { return output.isRenderingAhead() == ahead; }, 5000)) << "rendering ahead: " << ahead;
        const auto heard = record ({ ports[0], ports[2] }, 0.5, *player);
        EXPECT_GT (heard.getMagnitude (0, 0, heard.getNumSamples()), 0.2f) << "Main plays on";
        EXPECT_GT (heard.getMagnitude (1, 0, heard.getNumSamples()), 0.2f) << "Monitor plays on";
    }
    EXPECT_EQ (output.getRenderAheadUnderruns(), 0);
}

TEST_F (JackOutput, ABlockThePlayerTakesLongerToFillThanItLastsIsCountedAsOneDropout)
{
    // Long blocks are filled in the server's cycle itself: one that takes the player five times
    // as long as it lasts misses the server's deadline, whatever the other clients do.
    ASSERT_TRUE (setServerBlockSize (1024));
    std::atomic<bool> slowOnce { false };
    output.onBlockRendered = [&slowOnce] (const float*, const float*, int)
    {
        if (slowOnce.exchange (false))
            for (const auto until = juce::Time::getMillisecondCounterHiRes() + 100.0; juce::Time::getMillisecondCounterHiRes() < until;) {}
    };
    player = playTones (toneSong (20.0));
    output.setPlayer (player.get());
    openOnJack();
    ASSERT_FALSE (output.isRenderingAhead());
    ASSERT_TRUE (pumpUntil ([&] { return player->getPosition() > (juce::int64) (0.2 * songRate); }, 5000));
    ASSERT_EQ (output.getLateBlocks(), 0);

    slowOnce = true;
    EXPECT_TRUE (pumpUntil ([&] { return output.getLateBlocks() > 0; }, 5000));
    EXPECT_EQ (output.getLateBlocks(), 1);
    EXPECT_EQ (output.getUnderruns(), 0) << "the decoders and the render-ahead kept up";
    EXPECT_EQ (UnderrunReport::lateBlocksLine (output.getLateBlocks()), "device blocks the player took longer to fill than they last = 1");
    EXPECT_TRUE (pumpUntil ([&] { return output.getDeviceXruns() > 0; }, 5000)) << "the server saw its cycle missed";
    EXPECT_EQ (output.getDropouts(), output.getDeviceXruns()) << "the missed cycle is one dropout, not two";
}
