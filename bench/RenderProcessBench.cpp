// Render as a user runs it (the whole qzm process writing its file) side by side with
// ffmpeg decoding the same song, and playback to one, two and four output pairs at a changed
// tempo and key in real time.
#include "BenchSong.h"
#include "engine/AudioOutput.h"
#include "engine/MoviePlayer.h"
#include "engine/SongMedia.h"
#include <atomic>
#include <ctime>
#include <pthread.h>
#include <thread>

using namespace BenchSong;

namespace
{
    double threadCpuSeconds (std::thread& thread)
    {
        clockid_t clock {};
        timespec t {};
        if (pthread_getcpuclockid (thread.native_handle(), &clock) != 0 || clock_gettime (clock, &t) != 0)
            return 0;
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    /** The faster of two runs, so a moment of load from elsewhere does not decide the figure. */
    ProcessRun bestOfTwo (const juce::StringArray& argv)
    {
        auto a = runProcess (argv);
        auto b = runProcess (argv);
        return a.wall <= b.wall ? a : b;
    }
}

static void BM_QzmRenderVsFfmpegWholeProcess (benchmark::State& state)
{
    const auto song = aacSong().getFullPathName();
    const auto out = scratchFile ("render.wav").getFullPathName();
    const juce::StringArray ffmpeg { "ffmpeg", "-v", "error", "-i", song, "-map", "0:a", "-f", "null", "-" };
    const juce::StringArray qzm { qzmTool().getFullPathName(), "render", song, out };

    for (auto _ : state)
    {
        // Interleaved, so both see the same machine.
        const auto theirs = bestOfTwo (ffmpeg);
        const auto ours = bestOfTwo (qzm);
        state.SetIterationTime (ours.wall);
        report (state, "qzm render SONG OUT.wav at rate 1.0 (whole process)", "ffmpeg -i SONG -map 0:a -f null -",
                { ours.wall, ours.cpu }, { theirs.wall, theirs.cpu }, 1.15);
        state.counters["ffmpeg_peak_MB"] = theirs.peakMB;
        std::printf ("peak memory: qzm render %.1f MB, ffmpeg %.1f MB\n", ours.peakMB, theirs.peakMB);
        // Streaming: a few seconds of ring per stem and a block of output, whatever the song's length.
        reportFigure (state, "qzm_render_peak_memory", "MB", ours.peakMB, 100.0);

        // Twice the output (the song played twice through segments) must not take more memory.
        auto twice = qzm;
        twice.addArray ({ "--segments", "0-" + juce::String (stemSeconds) + ",0-" + juce::String (stemSeconds) });
        const auto longer = runProcess (twice);
        reportFigure (state, "qzm_render_memory_growth_at_twice_the_length", "MB", longer.peakMB - ours.peakMB, 10.0);
    }
}
BENCHMARK (BM_QzmRenderVsFfmpegWholeProcess)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

/** A minute of 14 stems at tempo 1.25 and +200 cents on the clock (every pair rendered, as the
    largest device takes them) beside a core kept busy, as a laptop on stage is. */
static void BM_OutputPairsAtTempoRealTimeMinute (benchmark::State& state)
{
    const int pairs = (int) state.range (0);
    juce::String error;
    auto media = openSongMedia (aacSong(), error);
    if (media == nullptr)
        throw std::runtime_error (error.toStdString());

    for (auto _ : state)
    {
        std::atomic<bool> busy { true };
        std::thread load ([&] {
            volatile double x = 0;
            while (busy)
                for (int i = 0; i < 100000; ++i)
                    x = x + std::sqrt ((double) i);
        });

        AudioOutput output;
        MoviePlayer player (media, MoviePlayer::Mode::realTime);
        const auto seconds = 60;
        player.setEditList (EditList().withInsert (0, (juce::int64) (seconds * 1.25 + 2) * sampleRate, 0));
        for (int t = 1; t <= numStems; ++t)
            player.setTrackOutputs (t, stageRouting (t, pairs));
        player.setRate (1.25);
        player.setPitch (200);
        player.start();

        const double cpuBefore = processCpuSeconds() - threadCpuSeconds (load);
        const double start = juce::Time::getMillisecondCounterHiRes();
        output.setPlayer (&player);
        output.openWithClock (sampleRate);
        std::this_thread::sleep_for (std::chrono::seconds (seconds));
        output.setPlayer (nullptr);
        output.close();
        const double wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        const double playbackCpu = processCpuSeconds() - threadCpuSeconds (load) - cpuBefore;
        busy = false;
        load.join();

        state.SetIterationTime (wall);
        const auto name = juce::String (pairs) + (pairs == 1 ? "_pair" : "_pairs") + "_tempo_1.25_pitch_+200";
        reportFigure (state, (name + "_underruns_in_60s").toRawUTF8(), "", player.getUnderruns(), 0);
        reportFigure (state, (name + "_core_share").toRawUTF8(), "of one core", playbackCpu / wall, pairs >= 4 ? 0.35 : 0.25);
    }
}
BENCHMARK (BM_OutputPairsAtTempoRealTimeMinute)->Arg (1)->Arg (2)->Arg (4)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
