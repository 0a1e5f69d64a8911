/*
 * Builds a temporary folder of synthetic stereo WAV stems and an AAC song made from them, once per
 * process, and gives the benchmarks timing, memory and reporting helpers. The folder sits behind a
 * function-local static, so the first call to stemFolder, stemFiles, scratchFile or aacSong writes
 * every stem, and the folder with all scratch files is deleted when statics are destroyed at exit.
 * Wall time comes from steady_clock and processor time from getrusage, for this process or for
 * waited-for children; runProcess wraps a program in GNU time to read its own peak memory. Memory
 * figures come from /proc/self.
 */
#include "BenchSong.h"
#include "engine/TrackEncoder.h"
#include "import/SongMovieAssembly.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace BenchSong
{
    namespace
    {
        /** A few partials with vibrato plus quiet noise: enough for the encoder to work as on music. */
        void writeStem (const juce::File& file, int seed)
        {
            // At 240 s and 44100 Hz this is 10,584,000 frames; each frame is two 16-bit samples, 4
            // bytes.
            const juce::int64 frames = (juce::int64) stemSeconds * sampleRate;
            juce::FileOutputStream out (file);
            out.write ("RIFF", 4);
            // The RIFF size counts the 36 header bytes after this field plus the data: 36 +
            // 42,336,000 here, which still fits in an int.
            out.writeInt ((int) (36 + frames * 4));
            out.write ("WAVEfmt ", 8);
            // The PCM format chunk: size 16, format 1, two channels, sample rate, byte rate of
            // rate × 4, block align 4, 16 bits per sample.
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
            // The seed picks the base pitch, cycling through 55 to 385 Hz in 55 Hz steps (seed 0
            // gives 55, seed 6 gives 385, seed 7 gives 55 again).
            double phase[3] {}, base = 55.0 * (1 + seed % 7);
            std::vector<int16_t> block;
            // Blocks of 4096 frames keep the buffer small; the last block takes whatever frames
            // remain.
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
                        // The phase is accumulated sample by sample, so the ±0.3 % vibrato at 5
                        // rad/s bends the frequency smoothly without phase jumps.
                        phase[p] += 2 * juce::MathConstants<double>::pi * base * (p + 1) * (1 + 0.003 * std::sin (t * 5)) / sampleRate;
                        // Partial p + 1 has amplitude 0.2 / (p + 1), so the three peaks add to at
                        // most about 0.367.
                        value += 0.2 / (p + 1) * std::sin (phase[p]);
                    }
                    // A slow swell between 0.2 and 1.0 at a seed-dependent speed; with ±0.01 noise
                    // the peak stays near 0.38, far inside the int16 range.
                    value *= 0.6 + 0.4 * std::sin (t * (1 + seed));
                    auto noise = (random.nextFloat() - 0.5f) * 0.02f;
                    block[(size_t) i * 2] = (int16_t) ((value + noise) * 32767);
                    // The right channel is 0.8 of the left with the noise inverted, so the two
                    // channels differ.
                    block[(size_t) i * 2 + 1] = (int16_t) ((value * 0.8 - noise) * 32767);
                }
                out.write (block.data(), block.size() * sizeof (int16_t));
            }
        }

        struct Folder
        {
            // getNonexistentChildFile picks a name not already present under the temporary
            // directory.
            Folder() : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qv_bench_", "", false))
            {
                root.getChildFile ("stems").createDirectory();
                // Zero-padded numbers (01 to 14) make the file names sort in stem order.
                for (int i = 0; i < numStems; ++i)
                    writeStem (root.getChildFile ("stems").getChildFile (juce::String (i + 1).paddedLeft ('0', 2) + " stem.wav"), i);
            }
            ~Folder() { root.deleteRecursively(); }
            juce::File root;
        };

        Folder& folder()
        {
            // Built on first use, under the language's thread-safe static initialisation, and
            // destroyed at program exit.
            static Folder f;
            return f;
        }
    }

    juce::File stemFolder() { return folder().root.getChildFile ("stems"); }
    juce::StringArray stemFiles() { return createFolderList (stemFolder()); }
    juce::File scratchFile (const juce::String& name) { return folder().root.getChildFile (name); }

    juce::File aacSong()
    {
        // If the lambda throws, the static is left uninitialised and the next call tries the build
        // again.
        static const juce::File song = []
        {
            auto file = scratchFile ("bench_song.qzm");
            double length = 0;
            if (makeSongFromCorvelMusicFolder (stemFolder(), {}, file.getParentDirectory(), file.getFileName(), 0, length) != 0)
                throw std::runtime_error ("could not build the benchmark song");
            return file;
        }();
        return song;
    }

    double secondsOf (const std::function<void()>& work)
    {
        auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // who is RUSAGE_SELF or RUSAGE_CHILDREN; user and system seconds and microseconds are summed
    // into one figure.
    static double cpuSeconds (int who)
    {
        rusage usage {};
        getrusage (who, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }

    // With RUSAGE_CHILDREN only children already waited for are counted, so the work must wait for
    // its children, as std::system does.
    Timing measure (int who, const std::function<void()>& work)
    {
        auto cpuBefore = cpuSeconds (who);
        auto wall = secondsOf (work);
        return { wall, cpuSeconds (who) - cpuBefore };
    }

    ProcessRun runProcess (const juce::StringArray& argv)
    {
        // A forked child's peak memory starts at this benchmark's own (the kernel carries the
        // parent's high-water mark over the exec), so GNU time, a small process, starts the
        // program and reports its real peak.
        const auto peakFile = scratchFile ("peak-kb.txt");
        // GNU time writes the maximum resident set size, in KB (%M), to the -o file.
        juce::StringArray timed { "/usr/bin/time", "-f", "%M", "-o", peakFile.getFullPathName() };
        timed.addArray (argv);

        // The strings must outlive the pointers, and execvp needs a null-terminated array of
        // char*.
        std::vector<std::string> strings;
        for (auto& a : timed)
            strings.push_back (a.toStdString());
        std::vector<char*> pointers;
        for (auto& s : strings)
            pointers.push_back (s.data());
        pointers.push_back (nullptr);

        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0)
        {
            execvp (pointers[0], pointers.data());
            // _exit keeps the child from running the parent's static destructors, which would
            // delete the benchmark folder; 127 makes the parent report a failed command.
            _exit (127);
        }
        int status = 0;
        rusage usage {};
        if (pid < 0 || wait4 (pid, &status, 0, &usage) != pid || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
            throw std::runtime_error ("command failed: " + argv.joinIntoString (" ").toStdString());

        ProcessRun run;
        run.wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        run.cpu = (double) usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        // KB to MB: 204800 KB gives 200 MB.
        run.peakMB = peakFile.loadFileAsString().trim().getDoubleValue() / 1024.0;
        peakFile.deleteFile();
        return run;
    }

    juce::File qzmTool()
    {
        const auto named = juce::SystemStats::getEnvironmentVariable ("QZM", {});
        // A non-empty $QZM wins; otherwise the tool is expected next to the running executable.
        return named.isNotEmpty() ? juce::File (named)
                                  : juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("qzm");
    }

    void runCommand (const juce::String& command)
    {
        if (std::system (command.toRawUTF8()) != 0)
            throw std::runtime_error ("command failed: " + command.toStdString());
    }

    // Single quotes keep spaces in paths from splitting shell words.
    juce::String quoted (const juce::String& path) { return path.quoted ('\''); }

    juce::String ffmpegBuildCommand (SongCodec codec, const juce::File& out)
    {
        juce::String command = "ffmpeg -v error -y";
        for (auto& file : stemFiles())
            command << " -i " << quoted (file);
        // One -map per input keeps each stem as its own audio track, in stemFiles order.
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

    void resetPeakMemory()
    {
        // On Linux, writing 5 to clear_refs resets the VmHWM peak to the current resident size.
        std::ofstream ("/proc/self/clear_refs") << "5";
    }

    static double statusFieldMB (const char* field)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;
        // rfind (field, 0) == 0 is a prefix test; stod skips the spaces before the kB figure. An
        // absent field gives 0.
        while (std::getline (status, line))
            if (line.rfind (field, 0) == 0)
                return std::stod (line.substr (std::strlen (field))) / 1024.0;
        return 0;
    }

    double peakMemoryMB() { return statusFieldMB ("VmHWM:"); }
    double residentMemoryMB() { return statusFieldMB ("VmRSS:"); }

    void report (benchmark::State& state, const char* what, const char* reference, Timing ours, Timing theirs, double target)
    {
        // Below the target means faster: 7 s against 10 s gives 0.7, which meets a target of 0.7.
        auto ratio = ours.wall / theirs.wall;
        state.counters["ours_s"] = ours.wall;
        state.counters["reference_s"] = theirs.wall;
        state.counters["ratio"] = ratio;
        state.counters["ours_cpu_s"] = ours.cpu;
        state.counters["reference_cpu_s"] = theirs.cpu;
        std::printf ("%s: ours %.2f s (%.2f s of processor), %s %.2f s (%.2f s of processor), ratio %.3f (target <= %.2f: %s)\n",
                     what, ours.wall, ours.cpu, reference, theirs.wall, theirs.cpu, ratio, target, ratio <= target ? "met" : "MISSED");
        std::fflush (stdout);
    }

    void reportFigure (benchmark::State& state, const char* what, const char* unit, double value, double target)
    {
        state.counters[what] = value;
        std::printf ("%s: %.3f %s (target <= %.3f: %s)\n", what, value, unit, target, value <= target ? "met" : "MISSED");
        std::fflush (stdout);
    }
}
