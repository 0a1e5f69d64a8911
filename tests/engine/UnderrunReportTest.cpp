/*
 * Checks that audio underruns are counted by the output across players and appear in the player
 * log once the output and its report are gone. StallingSong wraps an in-memory song so that each
 * decoder blocks at a given sample until open() is called, making the real-time MoviePlayer run
 * dry. renderUntilUnderrun pulls device blocks until the player counts an underrun, and GateOpener
 * releases the stall on scope exit so the decoders can finish even after an early return. The
 * second test checks that a song whose decoders keep up counts none.
 */
#include <gtest/gtest.h>
#include "base/PlayerLog.h"
#include "engine/UnderrunReport.h"
#include "engine/MoviePlayer.h"
#include "support/SyntheticSong.h"
#include "support/TestHome.h"
#include <thread>

namespace
{
    /** A song whose decoders stop delivering past a sample until the gate opens: the player
        then runs dry as it would behind a stalled disk. */
    class StallingSong : public MediaSource
    {
    public:
        StallingSong (std::shared_ptr<MemoryMediaSource> s, juce::int64 at) : song (std::move (s)), stallAt (at) {}
        // Releases any decoder still waiting in read before the wrapper goes.
        ~StallingSong() override { open(); }

        void open() { gateOpen = true; }

        double getSampleRate() const override { return song->getSampleRate(); }
        juce::int64 getLengthInSamples() const override { return song->getLengthInSamples(); }
        int getNumTracks() const override { return song->getNumTracks(); }
        juce::String getTrackName (int i) const override { return song->getTrackName (i); }
        int getTrackChannels (int i) const override { return song->getTrackChannels (i); }

        std::unique_ptr<TrackDecoder> createDecoder (int index) const override
        {
            auto inner = song->createDecoder (index);
            return inner == nullptr ? nullptr : std::make_unique<Decoder> (std::move (inner), *this);
        }

    private:
        struct Decoder : TrackDecoder
        {
            Decoder (std::unique_ptr<TrackDecoder> d, const StallingSong& s) : inner (std::move (d)), owner (s) {}
            int getNumChannels() const override { return inner->getNumChannels(); }
            juce::int64 getNumSamples() const override { return inner->getNumSamples(); }
            // Tracks the position so that the stall check follows seeks.
            bool seek (juce::int64 pos) override { position = pos; return inner->seek (pos); }
            int read (float* const* dest, int n) override
            {
                // Polls every millisecond while at or past stallAt with the gate closed.
                while (position >= owner.stallAt && ! owner.gateOpen.load())
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                // Ends a read exactly at stallAt: with stallAt 22050, position 22000 and n 512,
                // only 50 samples are read.
                const int got = inner->read (dest, (int) juce::jmin ((juce::int64) n, juce::jmax ((juce::int64) 1, owner.stallAt - position)));
                position += got;
                return got;
            }
            std::unique_ptr<TrackDecoder> inner;
            // Decoders refer to the song, so the song must outlive every decoder it made.
            const StallingSong& owner;
            juce::int64 position = 0;
        };

        std::shared_ptr<MemoryMediaSource> song;
        const juce::int64 stallAt;
        // Atomic because read may run on a thread other than the one calling open.
        std::atomic<bool> gateOpen { false };
    };

    constexpr double sampleRate = 44100.0;
    constexpr int block = 512;

    /** Opens the gate when it goes, so that a failed assertion still lets the decoders finish. */
    struct GateOpener
    {
        StallingSong& song;
        ~GateOpener() { song.open(); }
    };

    /** Renders through the output as a device would until the player has run dry. */
    int renderUntilUnderrun (AudioOutput& output, MoviePlayer& player)
    {
        juce::AudioBuffer<float> out (2, block);
        // The cap of 20000 blocks keeps the loop finite; if no underrun occurs it returns 0 and
        // the caller's assertion fails.
        for (int i = 0; i < 20000 && player.getUnderruns() == 0; ++i)
        {
            output.renderDeviceBlock (out.getArrayOfWritePointers(), 2, block);
            std::this_thread::sleep_for (std::chrono::microseconds (200));   // lets the decoder fill ahead
        }
        return player.getUnderruns();
    }

    MoviePlayer* startPlaying (std::unique_ptr<MoviePlayer>& player, std::shared_ptr<const MediaSource> media)
    {
        player = std::make_unique<MoviePlayer> (media, MoviePlayer::Mode::realTime);
        player->setEditList (EditList().withInsert (0, media->getLengthInSamples(), 0));
        player->start();
        return player.get();
    }
}

TEST (UnderrunReport, TheCountOfEverySongPlayedReachesTheLogAtQuit)
{
    TestHome home;
    const auto logFolder = home.path().getChildFile ("logs");
    logFolder.createDirectory();
    PlayerLog::create (logFolder, juce::Time::getCurrentTime());

    int total = 0;
    {
        AudioOutput output;
        UnderrunReport report (output);

        // Two songs in turn, each stalling once part of it is played.
        for (double stall : { 0.5, 1.0 })
        {
            // Stalls at 22050 and then 44100 samples into a 3-second song.
            auto song = std::make_shared<StallingSong> (SyntheticSong::noiseSong (2, 3.0, sampleRate), (juce::int64) (stall * sampleRate));
            std::unique_ptr<MoviePlayer> player;
            // Declared after player, so it is destroyed first and opens the gate before the player
            // and its decoders are torn down.
            GateOpener opener { *song };
            output.setPlayer (startPlaying (player, song));
            const int got = renderUntilUnderrun (output, *player);
            ASSERT_GE (got, 1);
            total += got;
            // The output's count is cumulative across players: after the second song it equals the
            // sum for both.
            EXPECT_EQ (output.getUnderruns(), total) << "while the song plays";
            // Detached so that the output no longer refers to the player destroyed at the end of
            // this iteration.
            output.setPlayer (nullptr);
        }
        EXPECT_EQ (output.getUnderruns(), total) << "after the players went";
        // Logs the line the report should produce for this total, formatted by the same function,
        // so it can be found and compared after quit.
        PlayerLog::write ("expected " + UnderrunReport::lineFor (total, 0));
    }

    const auto log = PlayerLog::get()->getLogFile().loadFileAsString();
    PlayerLog::shutdown();
    const auto expected = log.fromFirstOccurrenceOf ("expected ", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    ASSERT_TRUE (expected.startsWith ("audio underruns = ")) << log;
    // The line for a positive total must differ from the line for zero, so a report that always
    // shows zero fails.
    EXPECT_NE (expected, UnderrunReport::lineFor (0, 0));
    EXPECT_TRUE (log.contains (expected + " (at quit)")) << log;
    EXPECT_TRUE (log.contains (UnderrunReport::sourcesFor (total, 0) + " (at quit)")) << "the decoders ran dry, not the render-ahead nor the device callback: " << log;
}

TEST (UnderrunReport, ASongThatKeepsUpCountsNone)
{
    AudioOutput output;
    auto song = SyntheticSong::noiseSong (4, 2.0, sampleRate);
    std::unique_ptr<MoviePlayer> player;
    output.setPlayer (startPlaying (player, song));
    juce::AudioBuffer<float> out (2, block);
    // Each 512-sample block is about 11.6 ms of audio, and 2 ms pauses between blocks give the
    // decoders time; the loop plays half the song.
    while (player->getPosition() < song->getLengthInSamples() / 2)
    {
        output.renderDeviceBlock (out.getArrayOfWritePointers(), 2, block);
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    output.setPlayer (nullptr);
    EXPECT_EQ (output.getUnderruns(), 0);
}
