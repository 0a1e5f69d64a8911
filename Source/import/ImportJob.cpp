/*
 * Runs the import's worker steps in order. It settles the song type (click analysis runs only when
 * the type arrives as 1) and its count-in kind, opens every stem's reader, builds the movie
 * through SongBuilder with the job's cancel flag, then reopens the movie to check it holds one
 * track per stem. Any failure returns a Result with ok false and a reason; only a passed check
 * sets ok and the song length.
 */
#include "ImportJob.h"
#include "ClickAnalysis.h"
#include "base/PlayerLog.h"
#include "engine/MovieFile.h"
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"

ImportJob::ImportJob (std::vector<StemRow> stemsToImport, juce::StringArray stemsToAnalyse, juce::File movie,
                      SongCodec songCodec, int songType)
    : movieFile (std::move (movie)), stems (std::move (stemsToImport)), analysisStems (std::move (stemsToAnalyse)),
      codec (songCodec), initialSongType (songType)
{
}

ImportJob::Result ImportJob::run (const std::function<void (double)>& onProgress)
{
    Result result;
    result.songType = initialSongType;
    if (result.songType == 1)
        result.songType = ClickAnalysis::getSongType (analysisStems);
    result.countInKind = ClickAnalysis::countInKindFor (result.songType);

    std::vector<SongBuilder::TrackInput> tracks;
    // All stems are opened before the build, so one unreadable stem stops the import before
    // anything is written.
    for (auto& stem : stems)
    {
        juce::String error;
        auto reader = WavFileReader::open (juce::File (stem.path), error);
        if (reader == nullptr)
        {
            result.reason = "The stem \"" + stem.name + "\" cannot be read: " + error;
            return result;
        }
        tracks.push_back ({ std::move (reader), stem.newname });
    }
    if (tracks.empty())
    {
        result.reason = "No stem is marked for import";
        return result;
    }

    SongBuilder::Options options;
    options.codec = codec;
    options.progress.cancel = &cancel;
    options.progress.onProgress = onProgress;

    juce::String error;
    if (! SongBuilder::build (std::move (tracks), movieFile, options, error))
    {
        // A failed build counts as cancelled only when the cancel flag was set, and that message
        // then replaces the builder's error.
        result.cancelled = cancel.load();
        result.reason = result.cancelled ? juce::String ("The conversion was cancelled") : error;
        return result;
    }

    auto movie = MovieFile::open (movieFile, error);
    if (movie == nullptr || movie->getInfo().tracks.size() != stems.size())
    {
        result.reason = movie == nullptr ? "The new song cannot be read: " + error
                                         : juce::String ("The new song does not hold every stem");
        // The reader is dropped before the file is deleted, so a movie that fails the check is not
        // left on disk.
        movie.reset();
        movieFile.deleteFile();
        return result;
    }

    result.songLength = movie->getInfo().durationSeconds;
    result.ok = true;
    plog ("*** import built " + movieFile.getFullPathName() + ", songLength = " + juce::String (result.songLength));
    return result;
}
