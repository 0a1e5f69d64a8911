#include "support/JackRig.h"
#include <jack/jack.h>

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
