// Song building and decoding against the ffmpeg command-line tools on the same
// synthetic 14-stem, 240-second, 44.1 kHz stereo song, timed in the same run.
// Each benchmark runs both sides once per iteration and reports their ratio.
#include "BenchSong.h"
#include "engine/MovieFile.h"
#include "import/SongMovieAssembly.h"
#include <sys/resource.h>

using namespace BenchSong;

namespace
{
    // Each iteration builds the same song twice, first with ffmpeg and then with the in-process
    // assembly. Report compares the two timings against the target ratio, where a lower target
    // demands a faster build.
    void buildAgainstFfmpeg (benchmark::State& state, SongCodec codec, const char* what, double target)
    {
        auto ours = scratchFile ("ours.qzm");
        auto theirs = scratchFile ("ffmpeg.mov");

        for (auto _ : state)
        {
            // ffmpeg runs as a child process, so its CPU is taken from the children's resource
            // usage. The in-process build below uses the process's own usage.
            auto ffmpegTime = measure (RUSAGE_CHILDREN, [&] { runCommand (ffmpegBuildCommand (codec, theirs)); });

            // The peak is reset just before the in-process build, so the peak memory figure covers
            // that build alone.
            resetPeakMemory();
            SongAssemblyOptions options;
            options.codec = codec;
            double length = 0;
            auto ourTime = measure (RUSAGE_SELF, [&] {
                // A nonzero return from the assembly counts as a failed build and marks the
                // benchmark as skipped with an error.
                if (makeSongFromCorvelMusicFolder (stemFolder(), {}, ours.getParentDirectory(), ours.getFileName(), 0, length, options) != 0)
                    state.SkipWithError ("our build failed");
            });
            auto peak = peakMemoryMB();

            state.SetIterationTime (ourTime.wall);
            state.counters["peak_MB"] = peak;
            report (state, what, "ffmpeg", ourTime, ffmpegTime, target);
            // The 300 MB limit is only printed as met or missed. It does not fail the benchmark.
            std::printf ("%s: peak memory while building %.0f MB (target < 300 MB: %s)\n", what, peak, peak < 300 ? "met" : "MISSED");
        }
        // The scratch outputs are removed once, after all iterations have run.
        ours.deleteFile();
        theirs.deleteFile();
    }

    void decodeEveryTrack (const MovieFile& movie)
    {
        // One reusable stereo block of 4096 frames. Each track is read until read returns 0 or
        // less. A track whose decoder cannot be created is passed over.
        juce::AudioBuffer<float> block (2, 4096);
        for (auto& track : movie.getInfo().tracks)
        {
            auto decoder = movie.createDecoder (track.index);
            while (decoder != nullptr && decoder->read (block.getArrayOfWritePointers(), 4096) > 0) {}
        }
    }
}

static void BM_BuildAacSongVsFfmpeg (benchmark::State& state)
{
    buildAgainstFfmpeg (state, SongCodec::aac, "AAC song build", 0.7);
}
BENCHMARK (BM_BuildAacSongVsFfmpeg)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

static void BM_BuildPcmSongVsFfmpeg (benchmark::State& state)
{
    buildAgainstFfmpeg (state, SongCodec::pcm16, "PCM song build", 1.0);
}
BENCHMARK (BM_BuildPcmSongVsFfmpeg)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);

static void BM_DecodeAacTracksVsFfmpeg (benchmark::State& state)
{
    auto song = aacSong();
    juce::String error;
    // The movie is opened once, outside the loop, so each iteration times decoding only.
    auto movie = MovieFile::open (song, error);
    for (auto _ : state)
    {
        auto ffmpegTime = measure (RUSAGE_CHILDREN, [&] {
            // -threads 1 keeps ffmpeg to one thread, matching the single-threaded decode it is
            // compared with. The null muxer discards the decoded audio.
            runCommand ("ffmpeg -v error -threads 1 -i " + quoted (song.getFullPathName()) + " -map 0:a -f null -");
        });
        auto ourTime = measure (RUSAGE_SELF, [&] { decodeEveryTrack (*movie); });   // one thread, track after track
        state.SetIterationTime (ourTime.wall);
        report (state, "Decoding 14 AAC tracks", "ffmpeg", ourTime, ffmpegTime, 1.2);
    }
}
BENCHMARK (BM_DecodeAacTracksVsFfmpeg)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
