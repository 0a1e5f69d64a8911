/*
 * Builds a song movie from a list of sources and puts it in place of the target file. build needs
 * at least one track, writes the whole movie to a temporary file beside the target, syncs that
 * file to disk and only then overwrites the target with it. writeMovie creates the writer and
 * prepares each input in order: it resamples the input to the song rate when needed, makes its
 * encoder and registers its stream. It then starts the writer and runs the encoding pipeline,
 * whose callback writes each track's packets to that track's stream, and finishes the writer last.
 * temporaryFileFor and deleteLeftoverTemporaries share one prefix, so the clean-up finds exactly
 * the names a build writes.
 */
#include "SongBuilder.h"
#include "MovieWriter.h"
#include "ResamplingSource.h"
#include "TrackEncodingPipeline.h"
#include "base/AtomicFile.h"

namespace
{
    struct PreparedTrack
    {
        std::unique_ptr<AudioSampleSource> source;
        std::unique_ptr<TrackEncoder> encoder;
        int streamIndex = -1;
    };

    bool prepareTrack (SongBuilder::TrackInput& input, const SongBuilder::Options& options, MovieWriter& writer,
                       PreparedTrack& prepared, juce::String& error)
    {
        prepared.source = std::move (input.source);
        // The rate is rounded before comparing, so a source at 44100.4 Hz counts as 44100 and is
        // passed through without a resampler.
        if ((int) std::lround (prepared.source->getSampleRate()) != options.sampleRate)
        {
            prepared.source = ResamplingSource::create (std::move (prepared.source), options.sampleRate, error);
            if (prepared.source == nullptr)
                return false;
        }

        prepared.encoder = TrackEncoder::create (options.codec, prepared.source->getNumChannels(), options.sampleRate, error);
        if (prepared.encoder == nullptr)
            return false;

        // Each stream is added before the writer starts; a negative index means addTrack failed
        // and the reason is already in error.
        prepared.streamIndex = writer.addTrack (*prepared.encoder, input.name, error);
        return prepared.streamIndex >= 0;
    }

    bool writeMovie (std::vector<SongBuilder::TrackInput>& inputs, const juce::File& file,
                     const SongBuilder::Options& options, juce::String& error)
    {
        auto writer = MovieWriter::create (file, options.sampleRate, error);
        if (writer == nullptr)
            return false;

        // Sized once up front so the raw source and encoder pointers given to the pipeline never
        // move; the vector outlives the pipeline run, and writePackets looks tracks up in it by
        // index.
        std::vector<PreparedTrack> prepared (inputs.size());
        std::vector<TrackEncodingPipeline::Track> pipelineTracks;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            if (! prepareTrack (inputs[i], options, *writer, prepared[i], error))
            {
                // Track numbers in messages count from 1, so a failure on inputs[2] reads "track
                // 3: " followed by the reason.
                error = "track " + juce::String ((int) i + 1) + ": " + error;
                return false;
            }
            pipelineTracks.push_back ({ prepared[i].source.get(), prepared[i].encoder.get() });
        }

        if (! writer->start (error))
            return false;

        TrackEncodingPipeline pipeline (std::move (pipelineTracks), options.numThreads);
        auto writePackets = [&] (int track, TrackEncoder::Packets& packets, juce::String& writeError)
        {
            auto& p = prepared[(size_t) track];
            for (auto& packet : packets)
                if (! writer->write (*packet, p.streamIndex, p.encoder->getTimeBase(), writeError))
                    return false;
            return true;
        };

        // The writer is finished only after every track's packets have been written without error.
        return pipeline.run (writePackets, options.progress, error) && writer->finish (error);
    }

    const juce::String temporaryPrefix ("tmpsong_");
}

juce::File SongBuilder::temporaryFileFor (const juce::File& target)
{
    return AtomicFile::temporaryFor (target, temporaryPrefix);
}

int SongBuilder::deleteLeftoverTemporaries (const juce::File& folder)
{
    return AtomicFile::deleteLeftovers (folder, temporaryPrefix);
}

bool SongBuilder::build (std::vector<TrackInput> tracks, const juce::File& target, const Options& options, juce::String& error)
{
    if (tracks.empty())
    {
        error = "a song needs at least one track";
        return false;
    }

    juce::TemporaryFile temporary (target, temporaryFileFor (target));

    if (! writeMovie (tracks, temporary.getFile(), options, error))
        return false;   // the temporary file goes with `temporary`
    // The data is synced before the rename, so the target name never points at a file whose
    // contents did not reach the disk.
    if (! AtomicFile::syncToDisk (temporary.getFile()))
    {
        error = "\"" + target.getFullPathName() + "\" cannot be written to the disk";
        return false;
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "\"" + target.getFullPathName() + "\" cannot be replaced";
        return false;
    }
    return true;
}
