#pragma once
#include <juce_core/juce_core.h>

/** The song movie commands of the command-line tool; each returns the exit status. */
namespace SongCommands
{
    /** info SONG: the movie's tracks and durations as JSON on standard output. */
    int info (const juce::StringArray& args);

    /** build WAVFOLDER OUT [--pcm]: a song movie from a folder of WAV stems. */
    int build (const juce::StringArray& args);

    /** to-wav SONG OUT: the song with its tracks re-encoded as 16-bit PCM. */
    int toWav (const juce::StringArray& args);
}
