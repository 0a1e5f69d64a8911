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
    transport.stop();
    // Detach before the old reader goes: the audio thread may still be reading it.
    transport.setSource (nullptr);
    recording.reset();

    if (data == nullptr || size == 0)
        return false;

    auto* reader = formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, size, false));
    if (reader == nullptr)
        return false;

    const double fileRate = reader->sampleRate;
    recording = std::make_unique<juce::AudioFormatReaderSource> (reader, true);
    // No read-ahead thread: the recording is already in memory. The transport resamples to the device rate.
    transport.setSource (recording.get(), 0, nullptr, fileRate);
    transport.setPosition (0.0);
    transport.start();
    return true;
}

void SimpleAudioPlayer::stop()
{
    transport.stop();
}

bool SimpleAudioPlayer::isPlaying() const
{
    return transport.isPlaying();
}

double SimpleAudioPlayer::getLengthInSeconds() const
{
    return recording != nullptr ? transport.getLengthInSeconds() : 0.0;
}
