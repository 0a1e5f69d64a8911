/*
 * Implements the song movie commands info, build and to-wav on shared helpers that resolve
 * arguments against the working directory and report errors with exit status 1 for failures or 2
 * for usage. info prints a MovieInfo as indented JSON. build checks the output folder and paths,
 * clears leftover temporaries, confirms every stem opens, then assembles the movie. to-wav
 * converts a song with convertSongToWav.
 */
#include "SongCommands.h"
#include "OutputFile.h"
#include "engine/MovieFile.h"
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"
#include "import/SongMovieAssembly.h"
#include <iostream>

namespace
{
    constexpr int exitFailure = 1;
    constexpr int exitUsage = 2;

    juce::File fileFromArgument (const juce::String& argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    }

    int usageError (const juce::String& synopsis)
    {
        std::cerr << "usage: qzm " << synopsis << "\n";
        return exitUsage;
    }

    int failure (const juce::String& message)
    {
        std::cerr << "qzm: " << message << "\n";
        return exitFailure;
    }

    /** Every stem must be read, or the tracks would no longer match the stem names: the first
        that cannot be read stops the build with its reason. */
    juce::String firstUnreadableStem (const juce::StringArray& stemPaths)
    {
        for (auto& path : stemPaths)
        {
            juce::String error;
            // Each stem is opened only to prove it can be read, and its reader is dropped at once;
            // the first failure's path and reason are returned.
            if (WavFileReader::open (juce::File (path), error) == nullptr)
                return "the stem \"" + path + "\" cannot be read: " + error;
        }
        return {};
    }

    juce::var describe (const MovieInfo& movie)
    {
        juce::Array<juce::var> tracks;
        for (auto& t : movie.tracks)
        {
            auto track = new juce::DynamicObject();
            track->setProperty ("index", t.index);
            track->setProperty ("name", t.name);
            track->setProperty ("channels", t.numChannels);
            tracks.add (juce::var (track));
        }

        auto result = new juce::DynamicObject();
        result->setProperty ("timeScale", movie.timeScale);
        result->setProperty ("duration", movie.durationSeconds);
        // A whole sample rate is written as an integer, so 44100 appears as 44100 and not 44100.0,
        // while a fractional rate stays a double.
        result->setProperty ("sampleRate", movie.sampleRate == std::floor (movie.sampleRate) ? juce::var ((int) movie.sampleRate)
                                                                                            : juce::var (movie.sampleRate));
        result->setProperty ("tracks", tracks);
        return juce::var (result);
    }
}

namespace SongCommands
{
    int info (const juce::StringArray& args)
    {
        if (args.size() != 1)
            return usageError ("info SONG");

        juce::String error;
        auto movie = MovieFile::open (fileFromArgument (args[0]), error);
        if (movie == nullptr)
            return failure (error);

        std::cout << juce::JSON::toString (describe (movie->getInfo()), true) << "\n";
        return 0;
    }

    int build (const juce::StringArray& args)
    {
        // --pcm may appear anywhere among the arguments and is removed before the two paths are
        // counted.
        auto pcm = args.contains ("--pcm");
        juce::StringArray paths (args);
        paths.removeString ("--pcm");
        // Any other argument starting with "--" is a usage error and is never taken as a path.
        if (paths.size() != 2 || paths[0].startsWith ("--") || paths[1].startsWith ("--"))
            return usageError ("build WAVFOLDER OUT [--pcm]");

        auto out = fileFromArgument (paths[1]);
        // This check comes first, so a missing output folder fails before the stems are listed.
        if (! out.getParentDirectory().isDirectory())
            return failure ("the folder of \"" + out.getFullPathName() + "\" does not exist");

        const auto wavFolder = fileFromArgument (paths[0]);
        const auto stemPaths = createFolderList (wavFolder);
        // The folder and every listed stem count as inputs, so OUT may be neither the folder nor
        // any stem in it.
        juce::Array<juce::File> inputs { wavFolder };
        for (auto& stem : stemPaths)
            inputs.add (juce::File (stem));
        const auto badOutput = OutputFile::problemWith (out, inputs);
        if (badOutput.isNotEmpty())
            return failure (badOutput);

        SongBuilder::deleteLeftoverTemporaries (out.getParentDirectory());   // of builds that were killed

        // Stems are checked after the temporaries are cleared and before assembly starts.
        const auto unreadable = firstUnreadableStem (stemPaths);
        if (unreadable.isNotEmpty())
            return failure (unreadable);

        SongAssemblyOptions options;
        // The codec is AAC unless --pcm asks for 16-bit PCM.
        options.codec = pcm ? SongCodec::pcm16 : SongCodec::aac;
        juce::String error;
        // The assembly writes its failure reason through this pointer into error.
        options.failureReason = &error;

        double songLength = 0;
        // A nonzero result is a failure; on success songLength holds the built song's length in
        // seconds.
        if (makeSongFromCorvelMusicFolder (wavFolder, {}, out.getParentDirectory(),
                                           out.getFileName(), 0, songLength, options) != 0)
            return failure (error);

        std::cout << "built \"" << out.getFullPathName() << "\" (" << songLength << " s)\n";
        return 0;
    }

    int toWav (const juce::StringArray& args)
    {
        if (args.size() != 2)
            return usageError ("to-wav SONG OUT");

        const auto song = fileFromArgument (args[0]);
        const auto out = fileFromArgument (args[1]);
        // Converting a song onto itself is safe (the new file replaces it only when whole); a folder is not.
        const auto badOutput = OutputFile::problemWith (out, {});
        if (badOutput.isNotEmpty())
            return failure (badOutput);
        if (out.getParentDirectory().isDirectory())
            SongBuilder::deleteLeftoverTemporaries (out.getParentDirectory());   // of builds that were killed

        juce::String error;
        // A nonzero result means the conversion failed, with its reason written to error.
        auto result = convertSongToWav (song, out, {}, &error);
        if (result != 0)
            return failure (error);
        return 0;
    }
}
