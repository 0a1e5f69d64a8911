#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"

/** Builds a real 16-bit PCM song movie in a folder: two stereo stems of sines, named "stem 1" and
    "stem 2"; the stems' WAV files stay beside it. Returns the movie, which does not exist when the build failed. */
inline juce::File writeSineSongMovie (const juce::File& folder, const juce::String& movieName, int seconds)
{
    folder.createDirectory();
    std::vector<SongBuilder::TrackInput> tracks;
    for (int stem = 1; stem <= 2; ++stem)
    {
        const auto wav = folder.getChildFile ("stem" + juce::String (stem) + ".wav");
        juce::AudioBuffer<float> signal (2, seconds * 44100);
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
    const auto movie = folder.getChildFile (movieName);
    if (! SongBuilder::build (std::move (tracks), movie, options, error))
        movie.deleteFile();
    return movie;
}
