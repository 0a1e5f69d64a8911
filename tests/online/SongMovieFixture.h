#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"

/** The bytes of a real song movie (two PCM stems of three seconds), built once per test run,
    so that downloads carry what the service really serves. */
inline const juce::MemoryBlock& songMovieBytes()
{
    static const juce::MemoryBlock bytes = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qv_movie_", "", false);
        folder.createDirectory();
        std::vector<SongBuilder::TrackInput> tracks;
        for (int stem = 1; stem <= 2; ++stem)
        {
            const auto wav = folder.getChildFile ("stem" + juce::String (stem) + ".wav");
            juce::AudioBuffer<float> signal (2, 3 * 44100);
            for (int i = 0; i < signal.getNumSamples(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                    signal.setSample (ch, i, 0.2f * (float) std::sin (0.01 * stem * i));
            {
                juce::WavAudioFormat format;
                std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
                    wav.createOutputStream().release(), 44100, 2, 16, {}, 0));
                writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples());
            }
            juce::String error;
            tracks.push_back ({ WavFileReader::open (wav, error), "stem " + juce::String (stem) });
        }
        SongBuilder::Options options;
        options.codec = SongCodec::pcm16;
        juce::String error;
        const auto movie = folder.getChildFile ("song_0401.qzm");
        juce::MemoryBlock result;
        if (SongBuilder::build (std::move (tracks), movie, options, error))
            movie.loadFileAsData (result);
        folder.deleteRecursively();
        return result;
    }();
    return bytes;
}
