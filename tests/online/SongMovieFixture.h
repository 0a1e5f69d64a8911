#pragma once
#include "support/SineSongMovie.h"

/** The bytes of a real song movie (two PCM stems of three seconds), built once per test run,
    so that downloads carry what the service really serves. */
inline const juce::MemoryBlock& songMovieBytes()
{
    static const juce::MemoryBlock bytes = []
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv_movie_" + juce::Uuid().toString());
        const auto movie = writeSineSongMovie (folder, "song_0401.qzm", 3);
        juce::MemoryBlock result;
        movie.loadFileAsData (result);
        folder.deleteRecursively();
        return result;
    }();
    return bytes;
}
