#include "SimpleAudioPlayer.h"

SimpleAudioPlayer::SimpleAudioPlayer (juce::AudioDeviceManager& devices)
    : deviceManager (devices)
{
    formats.registerBasicFormats();
    output.setSource (&transport);
    deviceManager.addAudioCallback (&output);
}

SimpleAudioPlayer::~SimpleAudioPlayer()
{
    deviceManager.removeAudioCallback (&output);
    output.setSource (nullptr);
    transport.setSource (nullptr);
}

bool SimpleAudioPlayer::playFromMemory (const void* data, size_t size)
{
    stop();
    recording.reset();
    recordingSeconds = 0.0;

    if (data == nullptr || size == 0)
        return false;

    auto* reader = formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, size, false));
    if (reader == nullptr)
        return false;

    const double fileRate = reader->sampleRate;
    recordingSeconds = fileRate > 0.0 ? (double) reader->lengthInSamples / fileRate : 0.0;
    recording = std::make_unique<juce::AudioFormatReaderSource> (reader, true);
    // No read-ahead thread: the recording is already in memory. The transport resamples to the device rate.
    transport.setSource (recording.get(), 0, nullptr, fileRate);
    transport.start();
    return true;
}

void SimpleAudioPlayer::stop()
{
    // The transport's own stop() waits up to a second for the audio thread to acknowledge,
    // which never comes without a running device; detaching the source takes effect at once.
    transport.setSource (nullptr);
}

bool SimpleAudioPlayer::isPlaying() const
{
    return transport.isPlaying();
}

double SimpleAudioPlayer::getLengthInSeconds() const
{
    return recordingSeconds;
}
