/*
 * Builds song movies with SongBuilder in two ways. makeSongFromCorvelMusicFolder turns the WAV
 * files that createFolderList finds and orders into tracks. convertSongToWav re-encodes an
 * existing movie's tracks as 16-bit PCM. Both open their inputs first and skip, with a log line,
 * any that fail. They fail only when nothing could be opened, the build fails, or the new folder
 * movie cannot be reopened, reporting the reason through the optional pointer.
 */
#include "SongMovieAssembly.h"
#include "StemFileOrder.h"
#include "base/FolderWalk.h"
#include "base/PlayerLog.h"
#include "engine/MovieFile.h"
#include "engine/MovieTrackSource.h"
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"

namespace
{
    constexpr int maxConvertedTracks = 14;

    /** Only a plain file name, so a name from a metadata file cannot point outside the songs folder. */
    bool isPlainFileName (const juce::String& name)
    {
        // Rejects empty names, "." and "..", any separator, and any name that createLegalFileName
        // would change, such as "../x.mov" or "a:b.mov".
        return name.isNotEmpty() && name != "." && name != ".."
            && ! name.containsAnyOf ("/\\") && name == juce::File::createLegalFileName (name);
    }

    /** Logs why an assembly step failed and hands the reason to a caller who asked for it. */
    void reportFailure (juce::String* failureReason, const juce::String& logPrefix, const juce::String& reason)
    {
        plog (logPrefix + reason);
        // A null pointer means the reason is only logged.
        if (failureReason != nullptr)
            *failureReason = reason;
    }

    std::vector<SongBuilder::TrackInput> openStems (const juce::StringArray& wavPaths)
    {
        std::vector<SongBuilder::TrackInput> tracks;
        for (auto& path : wavPaths)
        {
            juce::String error;
            auto reader = WavFileReader::open (juce::File (path), error);
            if (reader == nullptr)
            {
                plog ("*** makeSongFromCorvelMusicFolder skipping stem: " + error);
                continue;
            }
            // The track is named with the WAV's full path.
            tracks.push_back ({ std::move (reader), path });
        }
        return tracks;
    }

    std::vector<SongBuilder::TrackInput> openSongTracks (const MovieFile& movie)
    {
        std::vector<SongBuilder::TrackInput> tracks;
        // Tracks are numbered from 1; a 20-track movie yields tr_1 to tr_14, and tracks that
        // cannot be opened leave gaps in the names.
        auto count = juce::jmin (maxConvertedTracks, (int) movie.getInfo().tracks.size());
        for (int i = 1; i <= count; ++i)
        {
            juce::String error;
            auto source = MovieTrackSource::create (movie, i, error);
            if (source == nullptr)
            {
                plog ("*** convertSongToWav skipping track: " + error);
                continue;
            }
            tracks.push_back ({ std::move (source), "tr_" + juce::String (i) });
        }
        return tracks;
    }
}

juce::StringArray createFolderList (const juce::File& wavFolder, int songType)
{
    plog ("*** createFolderList songType = " + juce::String (songType));

    juce::StringArray paths;
    if (! wavFolder.isDirectory())
    {
        plog ("*** createFolderList: no folder " + wavFolder.getFullPathName());
        return paths;
    }

    for (const auto& file : FolderWalk::findFiles (wavFolder))
        if (file.hasFileExtension ("wav") && ! file.getFileName().startsWith ("._"))
            paths.add (file.getFullPathName());

    // The case-sensitive sort runs first so the stable stem sort keeps a fixed order among names
    // it ranks equal.
    paths.sort (false);   // a fixed order for names that stem order ranks equal
    sortStemFiles (paths);
    plog ("*** fnix = " + juce::String (paths.size()));
    return paths;
}

juce::int64 getDuration (const juce::File& wavFile, int& timeScale)
{
    juce::String error;
    auto reader = WavFileReader::open (wavFile, error);
    if (reader == nullptr)
    {
        plog ("*** getDuration: " + error);
        return -1;
    }

    // timeScale is written only on success; on failure the caller's value is left as it was.
    timeScale = (int) reader->getSampleRate();
    return reader->getLengthInSamples();
}

int makeSongFromCorvelMusicFolder (const juce::File& wavFolder, const juce::File& importSettingsFile,
                                   const juce::File& songsFolder, const juce::String& movieFileName,
                                   int songType, double& songLength, const SongAssemblyOptions& options)
{
    juce::ignoreUnused (importSettingsFile);
    // Reset first, so every failure path returns with songLength at 0.
    songLength = 0;

    if (! isPlainFileName (movieFileName))
    {
        reportFailure (options.failureReason, "*** makeSongFromCorvelMusicFolder: ",
                       "\"" + movieFileName + "\" is not a plain file name");
        return -1;
    }

    auto stems = openStems (createFolderList (wavFolder, songType));
    if (stems.empty())
    {
        reportFailure (options.failureReason, "*** makeSongFromCorvelMusicFolder: ",
                       (wavFolder.isDirectory() ? "no readable WAV file in \"" : "no folder \"")
                           + wavFolder.getFullPathName() + "\"");
        return -1;
    }

    auto songFile = songsFolder.getChildFile (movieFileName);
    SongBuilder::Options buildOptions;
    buildOptions.codec = options.codec;
    buildOptions.progress = options.progress;

    juce::String error;
    if (! SongBuilder::build (std::move (stems), songFile, buildOptions, error))
    {
        reportFailure (options.failureReason, "*** makeSongFromCorvelMusicFolder failed: ", error);
        return -1;
    }

    // The new movie is reopened only to read its duration. If that fails, the call reports failure
    // even though the file was written.
    auto movie = MovieFile::open (songFile, error);
    if (movie == nullptr)
    {
        reportFailure (options.failureReason, "*** makeSongFromCorvelMusicFolder: ", "the new movie cannot be read: " + error);
        return -1;
    }

    songLength = movie->getInfo().durationSeconds;
    plog ("*** songLength = " + juce::String (songLength));
    return 0;
}

int convertSongToWav (const juce::File& sourceSong, const juce::File& destinationSong, const BuildProgress& progress,
                      juce::String* failureReason)
{
    auto folder = destinationSong.getParentDirectory();
    // Checked before the source is opened, so a destination that cannot be written gives -99 even
    // when the source is also unreadable.
    if (! folder.isDirectory() || ! folder.hasWriteAccess())
    {
        reportFailure (failureReason, "*** convertSongToWav: ", "cannot write in \"" + folder.getFullPathName() + "\"");
        return -99;
    }

    juce::String error;
    auto movie = MovieFile::open (sourceSong, error);
    if (movie == nullptr)
    {
        reportFailure (failureReason, " Could not get movie - exiting... ", error);
        return -1;
    }
    plog ("*** convertSongToWav track count = " + juce::String ((int) movie->getInfo().tracks.size()));

    auto tracks = openSongTracks (*movie);
    if (tracks.empty())
    {
        reportFailure (failureReason, " Could not get srcTrack - exiting... ", "no track of the song can be decoded");
        return -1;
    }

    SongBuilder::Options options;
    options.codec = SongCodec::pcm16;
    options.progress = progress;
    if (! SongBuilder::build (std::move (tracks), destinationSong, options, error))
    {
        reportFailure (failureReason, "*** convertSongToWav failed: ", error);
        return -1;
    }
    return 0;
}
