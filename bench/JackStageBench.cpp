// The stage rig on a dummy JACK server (48 kHz, 128 frames): the 14-stem song played through
// the JACK device at tempo 1.25 and +200 cents, all stems on Main, for QV_BENCH_JACK_SECONDS
// (30 s unless set; scripts/bench plays ten minutes): server xruns, underruns of the audio
// path, and the share of one core the program takes while playing.
#include "BenchSong.h"
#include "engine/AudioOutput.h"
#include "engine/MoviePlayer.h"
#include "engine/SongMedia.h"
#include <juce_events/juce_events.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace BenchSong;

namespace
{
    // $QV_DUMMY_JACK wins; otherwise the script is looked up from the executable folder's parent,
    // under tests/support.
    juce::File dummyJackScript()
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QV_DUMMY_JACK", {});
        if (fromEnvironment.isNotEmpty())
            return juce::File (fromEnvironment);
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory().getSiblingFile ("tests/support/dummy_jack.sh");
    }

    /** A dummy server of the benchmark's own for its lifetime. */
    struct ScopedDummyJack
    {
        // The process id in the name gives each benchmark process a server of its own.
        ScopedDummyJack() : name ("qvbench" + juce::String (getpid()))
        {
            // Set before the server starts, so the JACK client in this process connects to this
            // server and not the default one.
            setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
            runCommand (quoted (dummyJackScript().getFullPathName()) + " start " + name);
        }
        ~ScopedDummyJack()
        {
            // std::system rather than runCommand, so a failing stop cannot throw out of a
            // destructor.
            std::system ((quoted (dummyJackScript().getFullPathName()) + " stop " + name).toRawUTF8());
        }
        const juce::String name;
    };

    double processorSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1.0e6 + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1.0e6;
    }

    double benchSeconds()
    {
        // A value that does not parse gives 0, and the playing loop then ends at once.
        return juce::SystemStats::getEnvironmentVariable ("QV_BENCH_JACK_SECONDS", "30").getDoubleValue();
    }
}

static void BM_JackStageFourteenStems (benchmark::State& state)
{
    // The number of output pairs: 4, then 1, as registered below.
    const int pairs = (int) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;
    juce::String error;
    auto media = openSongMedia (aacSong(), error);
    if (media == nullptr)
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }
    // Started only after the song opens, so a missing song skips without starting a server.
    ScopedDummyJack server;

    for (auto _ : state)
    {
        MoviePlayer player (media, MoviePlayer::Mode::realTime);
        const auto songLength = media->getLengthInSamples();
        // One edit placing the whole song at position 0.
        EditList edits = EditList().withInsert (0, songLength, 0);
        player.setEditList (edits);
        // Tracks are numbered 1 to 14, the stem numbers stageRouting expects.
        for (int t = 1; t <= numStems; ++t)
            player.setTrackOutputs (t, stageRouting (t, pairs));
        player.setRate (1.25);
        player.setPitch (200);
        player.start();

        AudioOutput output;
        output.setPlayer (&player);
        juce::XmlElement choice ("DEVICESETUP");
        choice.setAttribute ("deviceType", "JACK");
        choice.setAttribute ("audioOutputDeviceName", "system");
        output.open (sampleRate, 600, &choice);
        if (! output.isOnJack())
        {
            state.SkipWithError ("the JACK device did not open");
            return;
        }

        const double seconds = benchSeconds();
        const double wallStart = juce::Time::getMillisecondCounterHiRes(), cpuStart = processorSeconds();
        // Polls every 100 ms; within 10 s (441,000 samples) of the end it appends another full
        // copy, so playback never runs out however long the run.
        while (juce::Time::getMillisecondCounterHiRes() - wallStart < seconds * 1000.0)
        {
            // The song again before it ends, as a loop of the whole song would.
            if (player.getPosition() > edits.getDuration() - 10 * sampleRate)
            {
                edits = edits.withInsert (0, songLength, edits.getDuration());
                player.setEditList (edits);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
        // Processor time of the whole process, this polling thread included.
        const double cpu = processorSeconds() - cpuStart;
        const int xruns = output.getDeviceXruns(), underruns = output.getUnderruns();
        output.setPlayer (nullptr);
        output.close();

        state.SetIterationTime (wall);
        std::printf ("JACK dummy 48 kHz/128 frames, 14 stems to %d output pair(s), tempo 1.25, +200 cents, %.0f s:\n", pairs, wall);
        const auto name = "jack_" + juce::String (pairs) + (pairs == 1 ? "_pair" : "_pairs");
        reportFigure (state, (name + "_server_xruns").toRawUTF8(), "", xruns, 0);
        reportFigure (state, (name + "_underruns").toRawUTF8(), "", underruns, 0);
        // Processor over wall time: 6 s of processor in 30 s is 0.2 of a core, which meets 0.35.
        reportFigure (state, (name + "_core_share_while_playing").toRawUTF8(), "of one core", cpu / wall, 0.35);
    }
}
// Runs first with four output pairs, then with one, where stageRouting sends every stem to Main.
BENCHMARK (BM_JackStageFourteenStems)->Arg (4)->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
