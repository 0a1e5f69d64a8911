// The next song of a segue: time to open and prime it on the worker (while nothing else plays),
// on the synthetic 14-stem song, with its first 30 seconds as the first section.
#include "BenchSong.h"
#include "engine/AudioOutput.h"
#include "engine/SongMedia.h"
#include "engine/SongPreload.h"
#include <thread>

using namespace BenchSong;

static void BM_SeguePreload (benchmark::State& state)
{
    aacSong();
    for (auto _ : state)
    {
        AudioOutput output;   // not opened: the preload never needs the device
        SongPreload::Plan plan;
        plan.movieFile = aacSong();
        plan.firstSegment = [] (double) { return std::pair<double, double> (0.0, 30.0); };
        plan.rate = 1.25;
        plan.pitchCents = 200.0;
        SongPreload preload (openSongMedia, &output, plan);
        while (! preload.isReady() && ! preload.hasFailed())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        if (preload.hasFailed())
            throw std::runtime_error (preload.getError().toStdString());

        const double ms = preload.getPreloadMs();
        state.SetIterationTime (ms / 1000.0);
        // It starts as the song before starts playing, so any song is long enough; a second is a generous bound.
        reportFigure (state, "segue_preload", "ms", ms, 1000.0);
    }
}
BENCHMARK (BM_SeguePreload)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
