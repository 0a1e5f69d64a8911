/*
 * Drives a MoviePlayer in offline mode to render a request faster than real time. The request's
 * ranges become an edit list, its mix is copied onto the player, and the streaming render pulls
 * fixed blocks until the edit list's duration divided by the rate is covered, handing each block
 * to a sink that may stop it. The in-memory and WAV variants are sinks over that same loop, each
 * building the same edit list again to size its output.
 */
#include "OfflineRender.h"
#include "AudioFileOutput.h"

namespace OfflineRender
{
    namespace
    {
        constexpr int blockSize = 4096;

        std::vector<std::pair<double, double>> rangesOf (const MediaSource& media, const RenderRequest& request)
        {
            // No ranges means one range from 0 to the media's length in seconds.
            if (! request.ranges.empty())
                return request.ranges;
            return { { 0.0, (double) media.getLengthInSamples() / media.getSampleRate() } };
        }

        juce::int64 outputLength (const EditList& edits, double rate)
        {
            // The rate is floored at 0.01 so a zero or negative rate cannot divide by zero; e.g.
            // 441000 samples at rate 2.0 give 220500 output samples.
            return std::llround ((double) edits.getDuration() / juce::jmax (0.01, rate));
        }
    }

    EditList editListFor (const std::vector<std::pair<double, double>>& ranges, double sampleRate)
    {
        EditList edits;
        for (auto [from, to] : ranges)
        {
            // Each range is truncated to whole samples and inserted at the edit list's current
            // duration, so ranges follow in the given order; e.g. 1.5 s to 2.0 s at 44100 Hz
            // inserts 22050 samples from source sample 66150.
            const auto start = (juce::int64) (from * sampleRate);
            const auto end = (juce::int64) (to * sampleRate);
            edits = edits.withInsert (start, end - start, edits.getDuration());
        }
        return edits;
    }

    void applyMix (MoviePlayer& player, const RenderRequest& request)
    {
        player.setMovieVolume ((int) std::lround (request.volume * 256.0f));
        for (auto [pair, gain] : request.pairVolumes)
            player.setPairVolume (pair, (int) std::lround (gain * 256.0f));
        for (auto [track, gain] : request.trackVolumes)
            player.setTrackVolume (track, (int) std::lround (gain * 256.0f));
        for (auto [track, pairs] : request.trackOutputs)
            player.setTrackOutputs (track, pairs);
        for (int track : request.mutedTracks)
            player.setTrackEnabled (track, false);
        // Solo runs after the mutes and overrides them: every other track is disabled, and the
        // solo track is enabled even when it is also listed as muted.
        if (request.soloTrack > 0)
            for (int t = 1; t <= player.getNumTracks(); ++t)
                player.setTrackEnabled (t, t == request.soloTrack);
        player.setRate (request.rate);
        player.setPitch (request.pitchCents);
    }

    int outputChannelsFor (const RenderRequest& request)
    {
        // Starts at pair 1 so Main is always rendered; a track routed to pair 3 gives 6 channels.
        int highest = 1;
        for (auto [track, pairs] : request.trackOutputs)
            highest = juce::jmax (highest, pairs.highest());
        return 2 * highest;
    }

    bool render (std::shared_ptr<const MediaSource> media, const RenderRequest& request, const BlockSink& sink)
    {
        MoviePlayer player (media, MoviePlayer::Mode::offline);
        const auto edits = editListFor (rangesOf (*media, request), media->getSampleRate());
        player.setEditList (edits);
        applyMix (player, request);
        player.start();

        const int channels = outputChannelsFor (request);
        juce::AudioBuffer<float> block (channels, blockSize);
        const auto total = outputLength (edits, request.rate);
        for (juce::int64 done = 0; done < total;)
        {
            // The last block is shortened so the sink receives exactly total samples.
            const int n = (int) juce::jmin ((juce::int64) blockSize, total - done);
            player.render (block.getArrayOfWritePointers(), channels, n);
            if (! sink (block.getArrayOfReadPointers(), channels, n))
                return false;
            done += n;
        }
        return true;
    }

    juce::AudioBuffer<float> render (std::shared_ptr<const MediaSource> media, const RenderRequest& request)
    {
        const auto edits = editListFor (rangesOf (*media, request), media->getSampleRate());
        juce::AudioBuffer<float> out (outputChannelsFor (request), (int) outputLength (edits, request.rate));
        int written = 0;
        render (media, request, [&] (const float* const* channels, int numChannels, int n)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                out.copyFrom (ch, written, channels[ch], n);
            written += n;
            return true;
        });
        return out;
    }

    bool renderToWav (std::shared_ptr<const MediaSource> media, const RenderRequest& request,
                      const juce::File& file, juce::String& error, const Progress& progress)
    {
        AudioFileOutput output (file, media->getSampleRate(), outputChannelsFor (request));
        if (! output.openedOk (error))
            return false;

        // Floored at one so an empty chain cannot divide by zero in the progress share.
        const auto total = (double) juce::jmax ((juce::int64) 1, outputLength (editListFor (rangesOf (*media, request), media->getSampleRate()), request.rate));
        juce::int64 written = 0;
        const bool rendered = render (media, request, [&] (const float* const* channels, int, int n)
        {
            if (! output.write (channels, n, error))
                return false;
            written += n;
            // Progress is reported when written crosses a multiple of 64 blocks (262144 samples);
            // the remainder is below n only in the block that crossed it.
            if (progress && written % (64 * blockSize) < n && ! progress ((double) written / total))
            {
                error = "cancelled";
                return false;
            }
            return true;
        });
        // The file is committed only when the whole render finished; otherwise the error from the
        // sink or the output stands.
        return rendered && output.commit (error);
    }

    bool writeWav (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file, juce::String& error)
    {
        AudioFileOutput output (file, sampleRate, audio.getNumChannels());
        return output.openedOk (error)
            && output.write (audio.getArrayOfReadPointers(), audio.getNumSamples(), error)
            && output.commit (error);
    }
}
