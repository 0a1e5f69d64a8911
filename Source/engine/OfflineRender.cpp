#include "OfflineRender.h"
#include <juce_audio_formats/juce_audio_formats.h>

namespace OfflineRender
{
    EditList editListFor (const std::vector<std::pair<double, double>>& ranges, double sampleRate)
    {
        EditList edits;
        for (auto [from, to] : ranges)
        {
            const auto start = (juce::int64) (from * sampleRate);
            const auto end = (juce::int64) (to * sampleRate);
            edits = edits.withInsert (start, end - start, edits.getDuration());
        }
        return edits;
    }

    void applyMix (MoviePlayer& player, const RenderRequest& request)
    {
        player.setMovieVolume ((int) std::lround (request.volume * 256.0f));
        for (auto [track, gain] : request.trackVolumes)
            player.setTrackVolume (track, (int) std::lround (gain * 256.0f));
        for (int track : request.mutedTracks)
            player.setTrackEnabled (track, false);
        if (request.soloTrack > 0)
            for (int t = 1; t <= player.getNumTracks(); ++t)
                player.setTrackEnabled (t, t == request.soloTrack);
        player.setRate (request.rate);
        player.setPitch (request.pitchCents);
    }

    juce::AudioBuffer<float> render (std::shared_ptr<const MediaSource> media, const RenderRequest& request)
    {
        const double sampleRate = media->getSampleRate();
        auto ranges = request.ranges;
        if (ranges.empty())
            ranges.push_back ({ 0.0, (double) media->getLengthInSamples() / sampleRate });

        MoviePlayer player (media, MoviePlayer::Mode::offline);
        const auto edits = editListFor (ranges, sampleRate);
        player.setEditList (edits);
        applyMix (player, request);
        player.start();

        const int total = (int) std::llround ((double) edits.getDuration() / juce::jmax (0.01, request.rate));
        juce::AudioBuffer<float> out (2, total);
        for (int done = 0; done < total;)
        {
            const int n = juce::jmin (4096, total - done);
            player.render (out.getWritePointer (0, done), out.getWritePointer (1, done), n);
            done += n;
        }
        return out;
    }

    bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file, juce::String& error)
    {
        file.deleteFile();
        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (! stream->openedOk())
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot create a WAV writer";
            return false;
        }
        stream.release();
        return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
}
