#pragma once
// The synthetic 14-stem, 240-second, 44.1 kHz stereo song the benchmarks share,
// and the timing and reporting helpers they use against reference programs.
#include "engine/OutputPairs.h"
#include "engine/SongCodec.h"
#include <juce_core/juce_core.h>
#include <benchmark/benchmark.h>
#include <functional>

namespace BenchSong
{
    constexpr int numStems = 14;
    constexpr int stemSeconds = 240;
    constexpr int sampleRate = 44100;

    /** The stems as WAV files, written once per process into a temporary folder. */
    juce::File stemFolder();
    juce::StringArray stemFiles();

    /** A file in the benchmark's temporary folder. */
    juce::File scratchFile (const juce::String& name);

    /** The song built from the stems as the import builds it (AAC), made once per process. */
    juce::File aacSong();

    double secondsOf (const std::function<void()>& work);

    /** Wall-clock and processor seconds of some work, in this process (RUSAGE_SELF) or in
        the child processes it waits for (RUSAGE_CHILDREN). */
    struct Timing
    {
        double wall = 0, cpu = 0;
    };
    Timing measure (int who, const std::function<void()>& work);

    /** A child process's own wall time, processor time and peak resident memory. */
    struct ProcessRun
    {
        double wall = 0, cpu = 0, peakMB = 0;
    };

    /** Runs a program (no shell) and waits for it; throws when it cannot start or fails. */
    ProcessRun runProcess (const juce::StringArray& argv);

    /** The qzm tool built beside the benchmark (or named by $QZM). */
    juce::File qzmTool();

    /** The ffmpeg command that encodes all stems into one movie with our codec settings. */
    juce::String ffmpegBuildCommand (SongCodec codec, const juce::File& out);

    /** Runs a shell command; throws when it fails. */
    void runCommand (const juce::String& command);
    juce::String quoted (const juce::String& path);

    /** Peak resident memory of this process since the last reset, in MB. */
    void resetPeakMemory();
    double peakMemoryMB();
    double residentMemoryMB();

    /** Prints and records ours against a reference run, with the target ratio of wall times. */
    void report (benchmark::State& state, const char* what, const char* reference, Timing ours, Timing theirs, double target);

    /** Prints a figure with its target (a maximum). */
    void reportFigure (benchmark::State& state, const char* what, const char* unit, double value, double target);

    /** Where each of the 14 stems goes with a given number of output pairs in use: click and cues
        (12-14) to the in-ears, drums (9-11) to their own desk channels, the band on Main and, from
        two pairs on, in the in-ears too. */
    inline OutputPairs stageRouting (int stem, int pairs)
    {
        if (pairs == 1)
            return OutputPairs::main();
        if (stem >= 12)
            return OutputPairs::monitor();
        if (pairs >= 4 && stem >= 9)
            return OutputPairs::single (3).with (4, true);
        return OutputPairs::both();
    }
}
