// Song building and decoding against the ffmpeg command-line tools on the same
// synthetic 14-stem, 240-second, 44.1 kHz stereo song, timed in the same run.
// Each benchmark runs both sides once per iteration and reports their ratio.
#include "engine/MovieFile.h"
#include "engine/TrackEncoder.h"
#include "import/SongMovieAssembly.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>

namespace
{
    constexpr int numStems = 14;
    constexpr int stemSeconds = 240;
    constexpr int sampleRate = 44100;

    /** The stems, written once per process into a temporary folder. */
    class BenchStems
    {
    public:
        static BenchStems& get()
        {
            static BenchStems stems;
            return stems;
        }

        juce::File folder() const { return root.getChildFile ("stems"); }
        juce::File output (const juce::String& name) const { return root.getChildFile (name); }
        juce::StringArray files() const { return createFolderList (folder()); }

    private:
        BenchStems()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qv_bench_", "", false))
        {
            folder().createDirectory();
            for (int i = 0; i < numStems; ++i)
                writeStem (folder().getChildFile (juce::String (i + 1).paddedLeft ('0', 2) + " stem.wav"), i);
        }

        ~BenchStems() { root.deleteRecursively(); }

        /** A few partials with vibrato plus quiet noise: enough for the encoder to work as on music. */
        static void writeStem (const juce::File& file, int seed)
        {
            const juce::int64 frames = (juce::int64) stemSeconds * sampleRate;
            juce::FileOutputStream out (file);
            out.write ("RIFF", 4);
            out.writeInt ((int) (36 + frames * 4));
            out.write ("WAVEfmt ", 8);
            out.writeInt (16);
            out.writeShort (1);
            out.writeShort (2);
            out.writeInt (sampleRate);
            out.writeInt (sampleRate * 4);
            out.writeShort (4);
            out.writeShort (16);
            out.write ("data", 4);
            out.writeInt ((int) (frames * 4));

            juce::Random random (seed);
            double phase[3] {}, base = 55.0 * (1 + seed % 7);
            std::vector<int16_t> block;
            for (juce::int64 start = 0; start < frames; start += 4096)
            {
                auto count = (int) juce::jmin ((juce::int64) 4096, frames - start);
                block.resize ((size_t) count * 2);
                for (int i = 0; i < count; ++i)
                {
                    auto t = (double) (start + i) / sampleRate;
                    double value = 0;
                    for (int p = 0; p < 3; ++p)
                    {
                        phase[p] += 2 * juce::MathConstants<double>::pi * base * (p + 1) * (1 + 0.003 * std::sin (t * 5)) / sampleRate;
                        value += 0.2 / (p + 1) * std::sin (phase[p]);
                    }
                    value *= 0.6 + 0.4 * std::sin (t * (1 + seed));
                    auto noise = (random.nextFloat() - 0.5f) * 0.02f;
                    block[(size_t) i * 2] = (int16_t) ((value + noise) * 32767);
                    block[(size_t) i * 2 + 1] = (int16_t) ((value * 0.8 - noise) * 32767);
                }
                out.write (block.data(), block.size() * sizeof (int16_t));
            }
        }

        juce::File root;
    };

    double secondsOf (const std::function<void()>& work)
    {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    double cpuSeconds (int who)
    {
        rusage usage {};
        getrusage (who, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }

    /** Wall-clock and processor seconds of some work, in this process or in the child processes it waits for. */
    struct Timing
    {
        double wall = 0, cpu = 0;
    };

    Timing measure (int who, const std::function<void()>& work)
    {
        auto cpuBefore = cpuSeconds (who);
        auto wall = secondsOf (work);
        return { wall, cpuSeconds (who) - cpuBefore };
    }

    void runCommand (const juce::String& command)
    {
        if (std::system (command.toRawUTF8()) != 0)
            throw std::runtime_error ("command failed: " + command.toStdString());
    }

    juce::String quoted (const juce::String& path) { return path.quoted ('\''); }

    /** The ffmpeg command that encodes all stems into one movie with our codec settings. */
    juce::String ffmpegBuildCommand (SongCodec codec, const juce::File& out)
    {
        juce::String command = "ffmpeg -v error -y";
        for (auto& file : BenchStems::get().files())
            command << " -i " << quoted (file);
        for (int i = 0; i < numStems; ++i)
            command << " -map " << i << ":a";
        if (codec == SongCodec::aac)
        {
            command << " -c:a aac -b:a 256k";
            for (auto& [key, value] : TrackEncoder::aacEncoderOptions())
                command << " -" << key << " " << value;
        }
        else
        {
            command << " -c:a pcm_s16le";
        }
        return command << " -movie_timescale " << sampleRate << " -f mov " << quoted (out.getFullPathName());
    }

    /** Resets the process's peak resident size so the next reading covers only what follows. */
    void resetPeakMemory()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
    }

    double peakMemoryMB()
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        while (std::getline (status, line))
            if (line.rfind ("VmHWM:", 0) == 0)
                return std::stod (line.substr (6)) / 1024.0;
        return 0;
    }

    void report (benchmark::State& state, const char* what, Timing ours, Timing theirs, double target)
    {
        auto ratio = ours.wall / theirs.wall;
        state.counters["ours_s"] = ours.wall;
        state.counters["ffmpeg_s"] = theirs.wall;
        state.counters["ratio"] = ratio;
        state.counters["ours_cpu_s"] = ours.cpu;
        state.counters["ffmpeg_cpu_s"] = theirs.cpu;
        std::printf ("%s: ours %.2f s (%.2f s of processor), ffmpeg %.2f s (%.2f s of processor), ratio %.3f (target <= %.2f: %s)\n",
                     what, ours.wall, ours.cpu, theirs.wall, theirs.cpu, ratio, target, ratio <= target ? "met" : "MISSED");
        std::fflush (stdout);
    }

    void buildAgainstFfmpeg (benchmark::State& state, SongCodec codec, const char* what, double target)
    {
        auto& stems = BenchStems::get();
        auto ours = stems.output ("ours.qzm");
        auto theirs = stems.output ("ffmpeg.mov");

        for (auto _ : state)
        {
            auto ffmpegTime = measure (RUSAGE_CHILDREN, [&] { runCommand (ffmpegBuildCommand (codec, theirs)); });

            resetPeakMemory();
            SongAssemblyOptions options;
            options.codec = codec;
            double length = 0;
            auto ourTime = measure (RUSAGE_SELF, [&] {
                if (makeSongFromCorvelMusicFolder (stems.folder(), {}, ours.getParentDirectory(), ours.getFileName(), 0, length, options) != 0)
                    state.SkipWithError ("our build failed");
            });
            auto peak = peakMemoryMB();

            state.SetIterationTime (ourTime.wall);
            state.counters["peak_MB"] = peak;
            report (state, what, ourTime, ffmpegTime, target);
            std::printf ("%s: peak memory while building %.0f MB (target < 300 MB: %s)\n", what, peak, peak < 300 ? "met" : "MISSED");
        }
        ours.deleteFile();
        theirs.deleteFile();
    }

    void decodeEveryTrack (const MovieFile& movie)
    {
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
    auto& stems = BenchStems::get();
    auto song = stems.output ("decode.qzm");
    double length = 0;
    if (makeSongFromCorvelMusicFolder (stems.folder(), {}, song.getParentDirectory(), song.getFileName(), 0, length) != 0)
    {
        state.SkipWithError ("building the song failed");
        return;
    }

    juce::String error;
    auto movie = MovieFile::open (song, error);
    for (auto _ : state)
    {
        auto ffmpegTime = measure (RUSAGE_CHILDREN, [&] {
            runCommand ("ffmpeg -v error -threads 1 -i " + quoted (song.getFullPathName()) + " -map 0:a -f null -");
        });
        auto ourTime = measure (RUSAGE_SELF, [&] { decodeEveryTrack (*movie); });   // one thread, track after track
        state.SetIterationTime (ourTime.wall);
        report (state, "Decoding 14 AAC tracks", ourTime, ffmpegTime, 1.2);
    }
    song.deleteFile();
}
BENCHMARK (BM_DecodeAacTracksVsFfmpeg)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
