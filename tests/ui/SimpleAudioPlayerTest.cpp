/*
 * Tests the player against FakeOutput, which installs the fake device type in a real
 * AudioDeviceManager and keeps the created device, so each test pulls 512-sample blocks at 48 kHz.
 * Sounds are sine WAVs built in memory at 44.1 kHz, so the right pitch at the output shows the
 * player converts to the device rate. Pitch is measured by counting upward zero crossings after a
 * skipped lead-in, and silence by a peak below 1e-6.
 */
#include <gtest/gtest.h>
#include "ui/SimpleAudioPlayer.h"
#include "ui/EmbeddedResource.h"
#include "FakeAudioDevice.h"

namespace
{
    /** A WAV file in memory: a sine at the given frequency. */
    juce::MemoryBlock sineWav (double hz, double seconds, double sampleRate = 44100.0)
    {
        // Example: 0.1 s at 44100 Hz gives 4410 frames.
        const int length = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (1, length);
        for (int i = 0; i < length; ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate));

        juce::MemoryBlock block;
        {
            juce::WavAudioFormat wav;
            // The stream appends to block and is owned by the writer. The inner scope destroys the
            // writer so the WAV is complete before block is returned. The format is mono, 16 bits.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (block, false), sampleRate, 1, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (buffer, 0, length);
        }
        return block;
    }

    float peak (const std::vector<float>& samples, size_t from = 0)
    {
        float result = 0.0f;
        for (size_t i = from; i < samples.size(); ++i)
            result = std::max (result, std::abs (samples[i]));
        return result;
    }

    int zeroCrossingsUp (const std::vector<float>& samples, size_t from)
    {
        int count = 0;
        // Starts one past from so that each pair of samples compared lies inside the range.
        // Example: a 441 Hz tone over 0.5 s gives about 220 crossings.
        for (size_t i = from + 1; i < samples.size(); ++i)
            count += (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ? 1 : 0;
        return count;
    }

    struct FakeOutput
    {
        juce::AudioDeviceManager devices;
        FakeAudioDevice* device = nullptr;

        FakeOutput()
        {
            auto type = std::make_unique<FakeAudioDeviceType>();
            auto* typePointer = type.get();
            devices.addAudioDeviceType (std::move (type));
            // The manager creates and opens a device from the type here, so lastCreated is read
            // only afterwards.
            devices.setCurrentAudioDeviceType ("Fake", true);
            device = typePointer->lastCreated;
        }
    };
}

TEST (SimpleAudioPlayer, PlaysTheRecordingThroughTheDeviceAtTheDeviceRate)
{
    FakeOutput output;
    ASSERT_NE (output.device, nullptr);
    ASSERT_EQ (output.devices.getCurrentAudioDevice(), output.device);

    SimpleAudioPlayer player (output.devices);
    // Before anything is played, four blocks must be silent.
    EXPECT_LT (peak (output.device->render (4)), 1.0e-6f);

    const auto wav = sineWav (441.0, 1.0);
    ASSERT_TRUE (player.playFromMemory (wav.getData(), wav.getSize()));
    EXPECT_TRUE (player.isPlaying());
    EXPECT_NEAR (player.getLengthInSeconds(), 1.0, 1.0e-3);

    // Half a second at the device's 48 kHz: the 441 Hz tone must still be 441 Hz, not resampled wrongly.
    const auto heard = output.device->render (47);
    EXPECT_NEAR (peak (heard, 2048), 0.5f, 0.05f);
    const double seconds = (double) (heard.size() - 2048) / FakeAudioDevice::sampleRate;
    EXPECT_NEAR (zeroCrossingsUp (heard, 2048) / seconds, 441.0, 441.0 * 0.01);
}

TEST (SimpleAudioPlayer, StopsAtTheEndOfTheRecording)
{
    FakeOutput output;
    SimpleAudioPlayer player (output.devices);
    const auto wav = sineWav (441.0, 0.1);
    ASSERT_TRUE (player.playFromMemory (wav.getData(), wav.getSize()));

    // 30 blocks are 15360 samples. The 0.1 s tone lasts 4800 samples at 48 kHz, so from sample
    // 9600 on the output must be silent and the player stopped.
    const auto heard = output.device->render (30);
    EXPECT_FALSE (player.isPlaying());
    EXPECT_LT (peak (heard, 9600), 1.0e-6f);
}

TEST (SimpleAudioPlayer, StopSilencesTheOutput)
{
    FakeOutput output;
    SimpleAudioPlayer player (output.devices);
    const auto wav = sineWav (441.0, 1.0);
    player.playFromMemory (wav.getData(), wav.getSize());
    // Some audio is pulled first, so stop acts on a tone already in progress.
    output.device->render (4);

    player.stop();
    EXPECT_FALSE (player.isPlaying());
    EXPECT_LT (peak (output.device->render (4)), 1.0e-6f);
}

TEST (SimpleAudioPlayer, ANewToneReplacesThePlayingOne)
{
    FakeOutput output;
    SimpleAudioPlayer player (output.devices);
    const auto first = sineWav (441.0, 1.0);
    const auto second = sineWav (882.0, 0.5);
    player.playFromMemory (first.getData(), first.getSize());
    output.device->render (10);

    ASSERT_TRUE (player.playFromMemory (second.getData(), second.getSize()));
    EXPECT_NEAR (player.getLengthInSeconds(), 0.5, 1.0e-3);
    const auto heard = output.device->render (20);
    // 20 blocks are 10240 samples, and the first 1024 after the switch are left out of the pitch
    // measurement.
    const double seconds = (double) (heard.size() - 1024) / FakeAudioDevice::sampleRate;
    EXPECT_NEAR (zeroCrossingsUp (heard, 1024) / seconds, 882.0, 882.0 * 0.01);
}

TEST (SimpleAudioPlayer, RejectsDataThatIsNotAudio)
{
    FakeOutput output;
    SimpleAudioPlayer player (output.devices);
    const char junk[] = "this is not a wav file at all, just some text";
    EXPECT_FALSE (player.playFromMemory (junk, sizeof (junk)));
    // A null pointer with zero size must fail the same way as non-audio bytes.
    EXPECT_FALSE (player.playFromMemory (nullptr, 0));
    EXPECT_FALSE (player.isPlaying());
    EXPECT_EQ (player.getLengthInSeconds(), 0.0);
    EXPECT_LT (peak (output.device->render (2)), 1.0e-6f);
}

TEST (SimpleAudioPlayer, WorksWithoutAnyAudioDevice)
{
    juce::AudioDeviceManager noDevice;
    ASSERT_EQ (noDevice.getCurrentAudioDevice(), nullptr);
    {
        SimpleAudioPlayer player (noDevice);
        const auto tone = EmbeddedResource::find ("tone_guitar_A2.wav");
        ASSERT_TRUE (player.playFromMemory (tone.data, tone.size));
        EXPECT_NEAR (player.getLengthInSeconds(), 1.7, 0.01);
        player.stop();
        EXPECT_FALSE (player.isPlaying());
        // Without a device nothing pulls samples, so the tone never ends: going away must still be clean.
        ASSERT_TRUE (player.playFromMemory (tone.data, tone.size));
        EXPECT_TRUE (player.isPlaying());
    }
}
