#pragma once
#include "DummyJackServer.h"
#include "JackRecorder.h"
#include "SyntheticSong.h"
#include "engine/AudioOutput.h"
#include "engine/MoviePlayer.h"
#include <gtest/gtest.h>
#include <jack/jack.h>

/** A song of one tone per stem, each routed to its own set of output pairs, played by the player through
    an AudioOutput on a dummy JACK server of the test's own, and what the tones sound like on
    the player's ports. */
namespace JackRig
{
    constexpr double songRate = 44100.0;

    struct Tone { double hz; OutputPairs pairs; };
    inline const Tone tones[] = { { 440.0, OutputPairs::main() },
                                  { 1000.0, OutputPairs::monitor() },
                                  { 2500.0, OutputPairs::both().with (4, true) },
                                  { 3500.0, OutputPairs::single (3) } };

    /** The tones a pair should carry, as tonesHeard() names them. */
    inline juce::String tonesOnPair (int pair)
    {
        juce::StringArray names;
        for (auto& tone : tones)
            if (tone.pairs.contains (pair))
                names.add (juce::String (tone.hz));
        return names.joinIntoString (" ");
    }

    inline std::shared_ptr<MemoryMediaSource> toneSong (double seconds)
    {
        std::vector<MemoryMediaSource::Track> tracks;
        for (auto& tone : tones)
            tracks.push_back ({ juce::String (tone.hz) + " Hz", SyntheticSong::sine (2, (int) (seconds * songRate), songRate, tone.hz, 0.25f) });
        return std::make_shared<MemoryMediaSource> (songRate, std::move (tracks));
    }

    /** A playing player of the tone song, each stem on its pairs. */
    inline std::unique_ptr<MoviePlayer> playTones (std::shared_ptr<MemoryMediaSource> song)
    {
        auto player = std::make_unique<MoviePlayer> (song, MoviePlayer::Mode::realTime);
        player->setEditList (EditList().withInsert (0, song->getLengthInSamples(), 0));
        int track = 1;
        for (auto& tone : tones)
            player->setTrackOutputs (track++, tone.pairs);
        player->start();
        return player;
    }

    /** The amplitude of one frequency in a channel (Goertzel over the whole channel). */
    inline double toneLevel (const juce::AudioBuffer<float>& audio, int channel, double hz, double rate)
    {
        const int n = audio.getNumSamples();
        const double coeff = 2.0 * std::cos (2.0 * juce::MathConstants<double>::pi * hz / rate);
        double s1 = 0, s2 = 0;
        for (int i = 0; i < n; ++i)
        {
            const double s = audio.getSample (channel, i) + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        return 2.0 * std::sqrt (juce::jmax (0.0, s1 * s1 + s2 * s2 - coeff * s1 * s2)) / n;
    }

    /** Which of the tones a channel carries. */
    inline juce::String tonesHeard (const juce::AudioBuffer<float>& audio, int channel, double rate)
    {
        juce::StringArray heard;
        for (auto& tone : tones)
        {
            const double level = toneLevel (audio, channel, tone.hz, rate);
            if (level > 0.03)
                heard.add (juce::String (tone.hz));
            else if (level > 0.003)   // neither clearly there nor clearly absent: a fault of its own
                heard.add ("faint " + juce::String (tone.hz));
        }
        return heard.joinIntoString (" ");
    }

    /** The ports a port is wired to, as the server lists them (a short-lived client of its own). */
    inline juce::StringArray connectionsOf (const juce::String& port)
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

    /** The JACK device as the settings store it: the server's system ports as the output. */
    inline std::unique_ptr<juce::XmlElement> jackChoice()
    {
        auto choice = std::make_unique<juce::XmlElement> ("DEVICESETUP");
        choice->setAttribute ("deviceType", "JACK");
        choice->setAttribute ("audioOutputDeviceName", "system");
        return choice;
    }

    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > until)
                return false;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
        return true;
    }

    /** Records `seconds` of the given ports once the player has got past its first blocks. */
    inline juce::AudioBuffer<float> record (const juce::StringArray& ports, double seconds, const MoviePlayer& player)
    {
        JackRecorder recorder (ports, (int) (seconds * 48000.0));
        EXPECT_TRUE (recorder.isReady());
        // The framework learns of new wires on the message thread: keep it going meanwhile.
        const auto from = player.getPosition() + (juce::int64) (0.1 * songRate);
        EXPECT_TRUE (pumpUntil ([&] { return player.getPosition() >= from; }, 5000)) << "the player does not advance";
        recorder.start();
        EXPECT_TRUE (pumpUntil ([&] { return recorder.isFull(); }, 10000));
        return recorder.getAudio();
    }

}
