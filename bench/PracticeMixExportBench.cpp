// Memory of a practice-mix export: a 10-minute song rendered with tempo and pitch
// changed must not grow the process by more than the target, whatever the length.
#include "BenchSong.h"
#include "engine/SongBuilder.h"
#include "engine/SongMedia.h"
#include "stage/PracticeMixExport.h"
#include <juce_events/juce_events.h>

using namespace BenchSong;

namespace
{
    // Ten minutes of audio per stem. At a sample rate of 44100 that is 26,460,000 frames per stem,
    // and 105,840,000 frames for the four stems.
    constexpr int longSongSeconds = 600;
    constexpr int longSongStems = 4;

    /** A stem made on the fly: a tone per stem, so building the song holds no audio in memory. */
    class ToneSource : public AudioSampleSource
    {
    public:
        // Each stem gets its own frequency, a multiple of 110 Hz: stem 0 plays 110 Hz and stem 3
        // plays 440 Hz.
        explicit ToneSource (int stem) : hz (110.0 * (stem + 1)) {}
        int getNumChannels() const override { return 2; }
        double getSampleRate() const override { return sampleRate; }
        juce::int64 getLengthInSamples() const override { return length; }
        int read (float* const* dest, int numSamples) override
        {
            // The request is clamped to the frames left, so the last call returns a short count
            // and every later call returns 0. The arithmetic is done in int64 because the song
            // length does not fit an int-sized product safely.
            const int n = (int) juce::jmin ((juce::int64) numSamples, length - position);
            for (int i = 0; i < n; ++i)
            {
                // The phase comes from the absolute frame index, so blocks of any size join
                // without a click. The right channel is the left one inverted.
                const auto v = 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (position + i) / sampleRate);
                dest[0][i] = v;
                dest[1][i] = -v;
            }
            position += n;
            return n;
        }
        bool hasFailed() const override { return false; }
        juce::String getError() const override { return {}; }

    private:
        const double hz;
        // The cast comes before the multiplication, so the length in samples is computed in 64
        // bits.
        const juce::int64 length = (juce::int64) longSongSeconds * sampleRate;
        juce::int64 position = 0;
    };

    juce::File longSong()
    {
        // A static local, so the song is built once per process and every iteration reuses the
        // same file. A failed build throws with the builder's message.
        static const juce::File song = []
        {
            auto file = scratchFile ("long_song.qzm");
            std::vector<SongBuilder::TrackInput> tracks;
            for (int i = 0; i < longSongStems; ++i)
                tracks.push_back ({ std::make_unique<ToneSource> (i), "stem " + juce::String (i + 1) });
            juce::String error;
            if (! SongBuilder::build (std::move (tracks), file, {}, error))
                throw std::runtime_error (error.toStdString());
            return file;
        }();
        return song;
    }
}

static void BM_PracticeMixExportMemory (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto song = longSong();
    for (auto _ : state)
    {
        juce::String error;
        auto media = openSongMedia (song, error);
        if (media == nullptr)
            throw std::runtime_error (error.toStdString());
        PracticeMixOptions options;
        options.request.rate = 0.9;
        options.request.pitchCents = -200;
        options.format = PracticeMixOptions::Format::flac;
        const auto target = scratchFile ("long_song (90%, -2).flac");

        // Resident memory is read before the peak is reset, so the figure is the export's peak
        // minus what was already in use. For example, 120 MB before and a peak of 155 MB give 35
        // MB, which is within the 50 MB target.
        const double before = residentMemoryMB();
        resetPeakMemory();
        // Only the export is timed. Opening the media and setting the options happen before the
        // clock starts.
        const auto seconds = secondsOf ([&]
        {
            if (! PracticeMixExport (media, options).writeTo (target, nullptr, error))
                throw std::runtime_error (error.toStdString());
        });
        state.SetIterationTime (seconds);
        reportFigure (state, "memory growth exporting a 10-minute song", "MB", peakMemoryMB() - before, 50.0);
        // The exported file is removed after the figures are taken, so the scratch folder does not
        // keep a full-length FLAC.
        target.deleteFile();
    }
}
// One iteration with manual time, so the reported time is the export's own seconds from secondsOf.
BENCHMARK (BM_PracticeMixExportMemory)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
