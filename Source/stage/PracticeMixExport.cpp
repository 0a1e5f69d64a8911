/*
 * Turns a movie's mix into export options and renders those options to an audio file. fromMovie
 * and repeatRange fill PracticeMixOptions; the constructor fixes the edit list and output length
 * from them; writeTo then drives an offline MoviePlayer block by block into an AudioFileOutput
 * that is committed only after the last block, and fileNameFor names that file.
 */
#include "PracticeMixExport.h"
#include "engine/AudioFileOutput.h"
#include "engine/EngineMovie.h"

PracticeMixOptions PracticeMixOptions::fromMovie (const EngineMovie& movie, double rate, double pitchCents)
{
    PracticeMixOptions options;
    options.request.rate = rate;
    options.request.pitchCents = pitchCents;
    for (int t = 1; t <= movie.getTrackCount(); ++t)
    {
        const auto settings = movie.getTrackSettings (t);
        // Stored volumes scale by 256, so 256 gives 1.0 and 128 gives 0.5; tracks are numbered
        // from 1.
        options.request.trackVolumes[t] = (float) settings.volume / 256.0f;
        if (! settings.enabled)
            options.request.mutedTracks.push_back (t);
        options.trackBalances[t] = settings.balance;
    }
    return options;
}

void PracticeMixOptions::repeatRange (double from, double to, int times)
{
    // Replaces any earlier ranges; times of 0 or below still gives one copy, and 3 gives three
    // identical ranges.
    request.ranges.assign ((size_t) juce::jmax (1, times), { from, to });
}

//==============================================================================
PracticeMixExport::PracticeMixExport (std::shared_ptr<const MediaSource> m, PracticeMixOptions o)
    : media (std::move (m)), options (std::move (o))
{
    const double sampleRate = media->getSampleRate();
    auto ranges = options.request.ranges;
    // No ranges means the whole media, its length in samples turned into seconds.
    if (ranges.empty())
        ranges.push_back ({ 0.0, (double) media->getLengthInSamples() / sampleRate });
    edits = OfflineRender::editListFor (ranges, sampleRate);
    // The output length is the edit list's duration divided by the tempo, floored at 0.01 so a
    // zero rate cannot divide by zero; a duration of 900000 at rate 0.9 gives 1000000 samples.
    totalSamples = std::llround ((double) edits.getDuration() / juce::jmax (0.01, options.request.rate));
}

void PracticeMixExport::setUpPlayer (MoviePlayer& player) const
{
    player.setEditList (edits);
    OfflineRender::applyMix (player, options.request);
    // Balances are kept outside the render request, so they are set on the player on their own.
    for (auto [track, balance] : options.trackBalances)
        player.setTrackBalance (track, balance);
    player.start();
}

bool PracticeMixExport::writeTo (const juce::File& target, const Progress& progress, juce::String& error)
{
    if (! target.getParentDirectory().createDirectory())
    {
        error = "cannot create the folder " + target.getParentDirectory().getFullPathName();
        return false;
    }
    AudioFileOutput::deleteLeftoverTemporaries (target.getParentDirectory());   // of exports that were killed

    const auto encoding = options.format == PracticeMixOptions::Format::flac ? AudioFileOutput::Encoding::flac24
                                                                             : AudioFileOutput::Encoding::wavFloat32;
    AudioFileOutput output (target, media->getSampleRate(), 2, encoding);   // the target changes only on commit
    if (! output.openedOk (error))
        return false;

    MoviePlayer player (media, MoviePlayer::Mode::offline);
    setUpPlayer (player);
    juce::AudioBuffer<float> block (2, blockSize);
    for (juce::int64 done = 0; done < totalSamples;)
    {
        // Progress is asked before every block, the first included, so a cancel returns before the
        // commit and the target keeps its earlier contents.
        if (progress != nullptr && ! progress ((double) done / (double) totalSamples))
        {
            error = "cancelled";
            return false;
        }
        // The last block is partial: 10000 samples render as 4096, 4096 and 1808. With zero
        // samples the loop is skipped and an empty file is committed.
        const int n = (int) juce::jmin ((juce::int64) blockSize, totalSamples - done);
        player.render (block.getWritePointer (0), block.getWritePointer (1), n);
        if (! output.write (block.getArrayOfReadPointers(), n, error))
            return false;
        done += n;
    }
    if (! output.commit (error))
        return false;
    // Reported only after the commit and its return value ignored, so a cancel at this point keeps
    // the finished file.
    if (progress != nullptr)
        progress (1.0);
    return true;
}

juce::String PracticeMixExport::fileNameFor (const juce::String& songTitle, double rate, double pitchCents,
                                             PracticeMixOptions::Format format)
{
    // Slashes are removed first so no path separator survives, then whatever else the platform
    // forbids in a file name.
    auto title = juce::File::createLegalFileName (songTitle.removeCharacters ("/\\")).trim();
    while (title.startsWithChar ('.'))   // no hidden files, no "..": a title stays a plain name
        title = title.substring (1).trimStart();
    if (title.isEmpty())
        title = "Practice Mix";

    const int percent = juce::roundToInt (rate * 100.0);
    // Rate 0.9 gives 90; -200 cents gives -2 and 150 cents rounds to +2; zero is written without a
    // sign.
    const int semitones = juce::roundToInt (pitchCents / 100.0);
    const auto key = semitones > 0 ? "+" + juce::String (semitones) : juce::String (semitones);
    const auto extension = format == PracticeMixOptions::Format::flac ? ".flac" : ".wav";
    return title + " (" + juce::String (percent) + "%, " + key + ")" + extension;
}
