/*
 * Checks MovieFile and SongBuilder against the ffmpeg and ffprobe command-line tools. ffmpeg
 * writes movies that MovieFile must open, and ffprobe reads a song that SongBuilder built. Each
 * test first runs the tool with -version and skips itself when that does not exit with 0.
 */
#include "StemFixtures.h"
#include "engine/MovieFile.h"
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

// Movies written by other programs, and our songs read by other programs, through the
// ffmpeg command-line tools (installed with the build's packages).
namespace
{
    // Runs the command, collects its standard output and stores its exit code; if the process
    // cannot be started, it returns an empty string and leaves exitCode as it was.
    juce::String runTool (const juce::StringArray& command, int& exitCode)
    {
        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut))
            return {};
        auto output = process.readAllProcessOutput();
        // The wait is capped at 60 seconds, so a stuck tool cannot hold up the run.
        process.waitForProcessToFinish (60000);
        exitCode = (int) process.getExitCode();
        return output;
    }

    bool haveTool (const char* name)
    {
        int exitCode = -1;
        // exitCode starts at -1, so a tool that cannot be started counts as missing.
        runTool ({ name, "-version" }, exitCode);
        return exitCode == 0;
    }
}

TEST (ForeignMovie, OnlySoundTracksCountAndHandlerNamesStandInForMissingNames)
{
    if (! haveTool ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";

    TempFolder folder;
    // Track a is stereo with 22050 samples at 440 Hz; track b is mono with 44100 samples at 660
    // Hz.
    writeWav (folder.child ("a.wav"), sines (2, 22050, 44100, 440));
    writeWav (folder.child ("b.wav"), sines (1, 44100, 44100, 660));
    auto movie = folder.child ("foreign.mov");
    int exitCode = -1;
    // The movie gets a short red video stream from lavfi plus both WAVs as 16-bit PCM. The second
    // audio stream has only a handler name, and the first has a 300-character title.
    runTool ({ "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=32x32:d=1:r=5",
               "-i", folder.child ("a.wav").getFullPathName(), "-i", folder.child ("b.wav").getFullPathName(),
               "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "mjpeg", "-c:a", "pcm_s16le",
               "-metadata:s:a:1", "handler_name=Second voice",
               "-metadata:s:a:0", "title=" + juce::String::repeatedString ("n", 300), movie.getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0);

    juce::String error;
    auto file = MovieFile::open (movie, error);
    ASSERT_NE (file, nullptr) << error;
    auto& tracks = file->getInfo().tracks;
    ASSERT_EQ (tracks.size(), 2u) << "the video track is not a track of the song";
    EXPECT_EQ (tracks[0].numChannels, 2);
    EXPECT_EQ (tracks[0].numSamples, 22050);
    // The 300-character title comes back as its first 255 characters.
    EXPECT_EQ (tracks[0].name, juce::String::repeatedString ("n", 255)) << "names are cut to 255 bytes";
    EXPECT_EQ (tracks[1].name, "Second voice");
    EXPECT_EQ (tracks[1].numSamples, 44100);

    // Tracks are numbered from 1, so 2 is the mono stream. Both formats are 16-bit PCM, so the
    // decode must match the quantised sine exactly.
    auto decoded = decodeTrack (*file, 2);
    EXPECT_EQ (maxDifference (quantisedTo16Bit (sines (1, 44100, 44100, 660)), decoded), 0.0f);
}

TEST (ForeignMovie, AMovieWithoutSoundIsRefused)
{
    if (! haveTool ("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";

    TempFolder folder;
    auto movie = folder.child ("silent.mov");
    int exitCode = -1;
    // The movie holds only a video stream.
    runTool ({ "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=blue:s=32x32:d=1:r=5", "-c:v", "mjpeg",
               movie.getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0);

    juce::String error;
    EXPECT_EQ (MovieFile::open (movie, error), nullptr);
    EXPECT_TRUE (error.contains ("no audio track")) << error;
}

TEST (ForeignMovie, FfprobeReadsOurSongsTracksAndNames)
{
    if (! haveTool ("ffprobe"))
        GTEST_SKIP() << "ffprobe is not installed";

    TempFolder folder;
    std::vector<SongBuilder::TrackInput> inputs;
    for (auto name : { "one", "two", "three" })
    {
        auto wav = folder.child (juce::String (name) + ".wav");
        writeWav (wav, sines (2, 10000, 44100, 300));
        juce::String error;
        // Each input pairs a reader with a name; the name here is the WAV's full path, which is
        // why only the end of the handler name is compared below.
        inputs.push_back ({ WavFileReader::open (wav, error), wav.getFullPathName() });
    }
    juce::String error;
    auto song = folder.child ("song.qzm");
    ASSERT_TRUE (SongBuilder::build (std::move (inputs), song, {}, error)) << error;

    int exitCode = -1;
    // ffprobe prints its stream list as JSON, which is parsed here.
    auto json = juce::JSON::parse (runTool ({ "ffprobe", "-v", "error", "-of", "json", "-show_streams", song.getFullPathName() }, exitCode));
    ASSERT_EQ (exitCode, 0);
    auto* streams = json["streams"].getArray();
    ASSERT_NE (streams, nullptr);
    ASSERT_EQ (streams->size(), 3);
    for (int i = 0; i < 3; ++i)
    {
        auto s = (*streams)[i];
        EXPECT_EQ (s["codec_type"].toString(), "audio");
        EXPECT_EQ (s["codec_name"].toString(), "aac");
        // Each of the three streams must be marked as a default stream.
        EXPECT_EQ ((int) s["disposition"]["default"], 1);
        EXPECT_TRUE (s["tags"]["handler_name"].toString().endsWith (i == 0 ? "one.wav" : i == 1 ? "two.wav" : "three.wav"));
    }
}
