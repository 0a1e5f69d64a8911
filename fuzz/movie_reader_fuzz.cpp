// libFuzzer target: any bytes as a song movie. Opening, listing, decoding every
// track from the start and after a seek must fail cleanly or succeed, never crash or hang.
#include "engine/MovieFile.h"
#include <unistd.h>

namespace
{
    constexpr int maxSamplesPerTrack = 1 << 18;   // bounds the work per input, not the checks

    const juce::File& scratchFile()
    {
        static const juce::File file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                           .getChildFile ("qv_movie_fuzz_" + juce::String (getpid()) + ".qzm");
        return file;
    }

    void decode (TrackDecoder& decoder, juce::AudioBuffer<float>& block)
    {
        int total = 0;
        while (total < maxSamplesPerTrack)
        {
            auto got = decoder.read (block.getArrayOfWritePointers(), block.getNumSamples());
            if (got <= 0)
                break;
            if (got > block.getNumSamples())
                __builtin_trap();   // a decoder must never claim more than it was asked for
            total += got;
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& file = scratchFile();
    if (! file.replaceWithData (data, size))
        return 0;

    juce::String error;
    auto movie = MovieFile::open (file, error);
    if (movie == nullptr)
        return 0;

    for (auto& track : movie->getInfo().tracks)
    {
        auto decoder = movie->createDecoder (track.index);
        if (decoder == nullptr)
            continue;

        juce::AudioBuffer<float> block (decoder->getNumChannels(), 4096);
        decode (*decoder, block);
        if (decoder->seek (decoder->getNumSamples() / 2))
            decode (*decoder, block);
    }
    return 0;
}
