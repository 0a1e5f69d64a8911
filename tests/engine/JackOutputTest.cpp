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

        static juce::StringArray systemConnectionsOf (const juce::String& port)
        {
            juce::StringArray found;
            auto* client = jack_client_open ("qv probe", JackNoStartServer, nullptr);
            if (const char** c = jack_port_get_all_connections (client, jack_port_by_name (client, port.toRawUTF8())))
            {
                for (auto** p = c; *p != nullptr; ++p)
                    found.add (*p);
                jack_free (c);
            }
            jack_client_close (client);
            return found;
        }

        DummyJackServer server;
        std::unique_ptr<MoviePlayer> player;
        std::atomic<bool> stallOnce { false };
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
        EXPECT_EQ (systemConnectionsOf (ports[i]), juce::StringArray ("system:playback_" + juce::String (i + 1)));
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
    player = playTones (toneSong (20.0));
    output.onBlockRendered = [this] (const float*, const float*, int)
    {
        if (stallOnce.exchange (false))
            juce::Thread::sleep (100);   // many periods of 128 frames: the server cannot wait
    };
    output.setPlayer (player.get());
    openOnJack();
    ASSERT_TRUE (pumpUntil ([&] { return player->getPosition() > (juce::int64) (0.2 * songRate); }, 5000));
    const int before = output.getDeviceXruns();

    stallOnce = true;
    EXPECT_TRUE (pumpUntil ([&] { return output.getDeviceXruns() > before; }, 5000));
    EXPECT_EQ (output.getUnderruns(), 0) << "the player kept up: the stall was the device's";
}
