// Playback on the synthetic 14-stem song: time to the first sample, offline render
// against ffmpeg decoding, tempo and pitch against Rubber Band's own program, and a
// minute of real-time playback with appends and a busy second core.
#include "BenchSong.h"
#include "engine/AudioOutput.h"
#include "engine/OfflineRender.h"
#include "engine/SongMedia.h"
#include "player/QuickTimeMovieComponent.h"
#include <juce_events/juce_events.h>
#include <atomic>
#include <sys/resource.h>
#include <thread>

using namespace BenchSong;

namespace
{
    // Throws rather than skipping, so a song that will not open stops the benchmark.
    std::shared_ptr<const MediaSource> openBenchSong()
    {
        juce::String error;
        auto media = openSongMedia (aacSong(), error);
        if (media == nullptr)
            throw std::runtime_error (error.toStdString());
        return media;
    }

    juce::String ffmpegDecodeCommand (const juce::File& song)
    {
        // One decoding thread and null outputs: ffmpeg only decodes, each stem mapped to its own
        // null output.
        juce::String command = "ffmpeg -v error -threads 1 -i " + quoted (song.getFullPathName());
        for (int i = 0; i < numStems; ++i)
            command << " -map 0:a:" << i << " -f null -";
        return command;
    }
}

static void BM_LoadToFirstSample (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Built before the loop so the one-time song build is not part of the timing.
    aacSong();
    for (auto _ : state)
    {
        AudioOutput output;
        std::atomic<double> firstSoundAt { 0 };
        output.onBlockRendered = [&] (const float* l, const float*, int n)
        {
            // The first block whose left channel peaks above zero marks the first sound; the
            // atomic is written from the callback and read by the polling loop below.
            if (firstSoundAt == 0 && juce::FloatVectorOperations::findMaximum (l, n) > 0.0f)
                firstSoundAt = juce::Time::getMillisecondCounterHiRes();
        };
        output.openWithClock (sampleRate);

        // Reset before each iteration so nothing from the previous load is reused.
        movieEngine().reset();
        QuickTimeMovieComponent qt (openSongMedia, &output);
        bool loopFlag = false;
        int loopIndex = -1;
        SegmentParams request (loopFlag, loopIndex);
        request.sTime = 0;
        request.eTime = 30;

        const double start = juce::Time::getMillisecondCounterHiRes();
        qt.loadMovie (aacSong(), false);
        qt.startUsingSegMovie();
        qt.startUsingSegMovie (&request);
        qt.play();
        while (firstSoundAt == 0 && juce::Time::getMillisecondCounterHiRes() - start < 5000)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Milliseconds from just before loadMovie to the first sounding block.
        const double ms = firstSoundAt - start;
        state.SetIterationTime (ms / 1000.0);
        reportFigure (state, "load_to_first_sample", "ms", ms, 250.0);
        qt.closeMovie();
        qt.stopUsingSegMovie();
        output.close();
    }
}
BENCHMARK (BM_LoadToFirstSample)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);

static void BM_RenderVsFfmpegDecode (benchmark::State& state)
{
    auto media = openBenchSong();
    for (auto _ : state)
    {
        // ffmpeg is timed as children's resources because runCommand waits for the shell it
        // starts.
        const auto theirs = measure (RUSAGE_CHILDREN, [] { runCommand (ffmpegDecodeCommand (aacSong())); });
        // DoNotOptimize keeps the render's result from being discarded.
        const auto ours = measure (RUSAGE_SELF, [&] { benchmark::DoNotOptimize (OfflineRender::render (media, {})); });
        state.SetIterationTime (ours.wall);
        // 240 s of song over the render's wall time: a 4 s render is 60 times real time.
        state.counters["x_real_time"] = stemSeconds / ours.wall;
        report (state, "render at rate 1.0", "ffmpeg decode", ours, theirs, 1.3);
    }
}
BENCHMARK (BM_RenderVsFfmpegDecode)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

static void BM_TempoAndPitchVsRubberband (benchmark::State& state)
{
    auto media = openBenchSong();
    auto mix = scratchFile ("mix.wav");
    auto stretched = scratchFile ("stretched.wav");
    juce::String error;
    // Mixed once outside the loop so rubberband gets a stereo file of the same song.
    OfflineRender::writeWav (OfflineRender::render (media, {}), sampleRate, mix, error);

    for (auto _ : state)
    {
        const auto theirs = measure (RUSAGE_CHILDREN, [&] {
            // -p 2 is two semitones, the same shift as +200 cents.
            runCommand ("rubberband -q -3 -R -t 1.25 -p 2 " + quoted (mix.getFullPathName()) + " " + quoted (stretched.getFullPathName()));
        });
        RenderRequest request;
        request.rate = 1.25;
        request.pitchCents = 200;
        const auto ours = measure (RUSAGE_SELF, [&] { benchmark::DoNotOptimize (OfflineRender::render (media, request)); });
        state.SetIterationTime (ours.wall);
        // At rate 1.25 the 240 s song plays in 192 s.
        const double playedSeconds = stemSeconds / 1.25;
        state.counters["x_real_time"] = playedSeconds / ours.wall;
        report (state, "render at rate 1.25, +200 cents", "rubberband -3 -R", ours, theirs, 1.25);
        // CPU time, not wall time: the share of a core playing would take, whatever else runs.
        reportFigure (state, "core_share_while_playing", "of one core", ours.cpu / playedSeconds, 0.15);
    }
}
BENCHMARK (BM_TempoAndPitchVsRubberband)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

static void BM_RealTimeMinuteWithAppends (benchmark::State& state)
{
    auto media = openBenchSong();
    for (auto _ : state)
    {
        std::atomic<bool> busy { true };
        // Keeps a second core busy; volatile stops the compiler from removing the loop.
        std::thread load ([&] { volatile double x = 0; while (busy) for (int i = 0; i < 100000; ++i) x = x + std::sqrt ((double) i); });

        // Resident size before the player exists, the baseline for growth.
        const double before = residentMemoryMB();
        AudioOutput output;
        MoviePlayer player (media, MoviePlayer::Mode::realTime);
        EditList edits;
        auto append = [&] (double from)
        {
            // Each call adds 5 s of the song, starting at from seconds, to the end of the edit
            // list.
            edits = edits.withInsert ((juce::int64) (from * sampleRate), 5 * sampleRate, edits.getDuration());
            player.setEditList (edits);
        };
        append (0);
        player.start();
        output.setPlayer (&player);
        output.openWithClock (sampleRate);

        double peakGrowth = 0;
        for (int section = 1; section <= 12; ++section)
        {
            // Every 5 s, 2 s ahead of the end, a different part of the song, as jumps would.
            while (player.getPosition() < edits.getDuration() - 2 * sampleRate)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
            // Starts are section × 37 mod 230: 37, 74 … 222, then 29, 66 and so on, twelve
            // different places, each at least 10 s before the song's end.
            append ((section * 37) % (stemSeconds - 10));
            peakGrowth = juce::jmax (peakGrowth, residentMemoryMB() - before);
        }
        // Plays the last section until 0.1 s (4410 samples) from its end.
        while (player.getPosition() < edits.getDuration() - sampleRate / 10)
            std::this_thread::sleep_for (std::chrono::milliseconds (20));

        output.setPlayer (nullptr);
        output.close();
        // The load stops only after output closes, so all of the playback ran beside it.
        busy = false;
        load.join();

        state.SetIterationTime (60.0);
        reportFigure (state, "underruns_in_60s", "", player.getUnderruns(), 0);
        reportFigure (state, "memory_growth_while_playing", "MB", peakGrowth, 200);
    }
}
BENCHMARK (BM_RealTimeMinuteWithAppends)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
