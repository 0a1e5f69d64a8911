// libFuzzer target: any bytes as a WAV stem; the reader must refuse or read them, never crash.
#include "engine/WavFileReader.h"
#include <juce_audio_basics/juce_audio_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String error;
    auto reader = WavFileReader::open (std::make_unique<juce::MemoryInputStream> (data, size, false), "fuzz.wav", error);
    if (reader == nullptr)
        return 0;

    juce::AudioBuffer<float> block (reader->getNumChannels(), 1000);
    juce::int64 total = 0;
    while (auto got = reader->read (block.getArrayOfWritePointers(), block.getNumSamples()))
        total += got;

    if (total > reader->getLengthInSamples())
        __builtin_trap();
    return 0;
}
