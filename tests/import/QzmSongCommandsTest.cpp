/*
 * Drives the qzm executable's build, info, to-wav, render and meta commands as child processes
 * against stems written into a temporary folder. The fixture writes three stereo sine WAV stems in
 * non-sorted order. Most tests first build a song from them, then check the result through the
 * info command's JSON, MovieFile or a WAV reader. Failure cases check that the exit code lies
 * between 1 and 127, that the message names the problem, and that outputs, inputs and previous
 * files are left as they were. Several tests check which leftover temporary files a build or
 * render removes from its output folder and which it must keep.
 */
#include "../engine/StemFixtures.h"
#include "engine/MovieFile.h"
#include "engine/AudioFileOutput.h"
#include "support/ChildProcessRun.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <unistd.h>

using namespace StemFixtures;

namespace
{
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Defaults to capturing stdout, the stream that carries the info JSON. It also returns an exit
    // code of -1 without starting anything when QZM is empty, so the caller's exit-code assertion
    // fails instead of running an empty command.
    Run runQzm (const juce::StringArray& args, int streams = juce::ChildProcess::wantStdOut)
    {
        auto qzm = juce::SystemStats::getEnvironmentVariable ("QZM", {});
        juce::StringArray command { qzm };
        command.addArray (args);
        juce::ChildProcess process;
        Run run;
        if (qzm.isEmpty() || ! process.start (command, streams))
            return run;
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    class QzmSongCommands : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (juce::SystemStats::getEnvironmentVariable ("QZM", {}).isEmpty())
                GTEST_SKIP() << "QZM is not set (run through ctest)";
            // Written in non-sorted order so the build's own ordering is tested. Each stem gets a
            // different frequency from the character code of its name's second character; all are
            // stereo, 9000 samples at 44100 Hz.
            for (auto name : { "10 Keys.wav", "02 Bass.wav", "01 Drums.wav" })
                writeWav (stems.getChildFile (name), sines (2, 9000, 44100, 200 + name[1] * 10));
        }

        TempFolder folder;
        // Depends on folder being constructed first, which the declaration order guarantees.
        juce::File stems = folder.child ("stems");
    };
}

TEST_F (QzmSongCommands, BuildThenInfoListsTheTracksInFileNameOrder)
{
    auto song = folder.child ("song.qzm");
    auto built = runQzm ({ "build", stems.getFullPathName(), song.getFullPathName() });
    ASSERT_EQ (built.exitCode, 0) << built.output;

    auto info = runQzm ({ "info", song.getFullPathName() });
    ASSERT_EQ (info.exitCode, 0);
    auto json = juce::JSON::parse (info.output);
    // The song is expected to use the stems' sample rate as its time scale; the duration is 9000 /
    // 44100 ≈ 0.204 s, matched to within 1e-9.
    EXPECT_EQ ((int) json["timeScale"], 44100);
    EXPECT_EQ ((int) json["sampleRate"], 44100);
    EXPECT_NEAR ((double) json["duration"], 9000 / 44100.0, 1e-9);
    auto* tracks = json["tracks"].getArray();
    ASSERT_NE (tracks, nullptr);
    ASSERT_EQ (tracks->size(), 3);
    // Track indexes start at 1 and follow the sorted file names, and each name is the stem's full
    // path.
    const char* order[] { "01 Drums.wav", "02 Bass.wav", "10 Keys.wav" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ ((int) (*tracks)[i]["index"], i + 1);
        EXPECT_EQ ((*tracks)[i]["name"].toString(), stems.getChildFile (order[i]).getFullPathName());
        EXPECT_EQ ((int) (*tracks)[i]["channels"], 2);
    }
}

TEST_F (QzmSongCommands, BuildPcmThenToWavGivesPcmTracksNamedTr)
{
    auto song = folder.child ("song.mov");
    // Builds a PCM .mov, then converts it with to-wav into a .qzm, which is opened directly to
    // check the track names; the third track is expected as tr_3, numbered from 1.
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    auto converted = folder.child ("converted.qzm");
    ASSERT_EQ (runQzm ({ "to-wav", song.getFullPathName(), converted.getFullPathName() }).exitCode, 0);

    juce::String error;
    auto movie = MovieFile::open (converted, error);
    ASSERT_NE (movie, nullptr) << error;
    ASSERT_EQ (movie->getInfo().tracks.size(), 3u);
    EXPECT_EQ (movie->getInfo().tracks[2].name, "tr_3");
}

TEST_F (QzmSongCommands, BadInputExitsNonZeroWithAMessage)
{
    folder.child ("text.qzm").replaceWithText ("not a movie");
    folder.child ("empty").createDirectory();
    auto out = folder.child ("out.qzm").getFullPathName();

    // One argument vector per failure: missing arguments, a missing file, text or a WAV given as a
    // song, a missing or empty stem folder, an output inside a folder that does not exist, and an
    // unknown command. None of them may create out.qzm.
    const juce::StringArray cases[] {
        { "info" },
        { "info", folder.child ("missing.qzm").getFullPathName() },
        { "info", folder.child ("text.qzm").getFullPathName() },
        { "info", stems.getChildFile ("01 Drums.wav").getFullPathName() },
        { "build", folder.child ("missing").getFullPathName(), out },
        { "build", folder.child ("empty").getFullPathName(), out },
        { "build", stems.getFullPathName() },
        { "build", stems.getFullPathName(), folder.child ("no/folder/x.qzm").getFullPathName() },
        { "to-wav", folder.child ("text.qzm").getFullPathName(), out },
        { "to-wav", folder.child ("missing.qzm").getFullPathName() },
        { "frobnicate" },
    };

    for (auto& args : cases)
    {
        auto run = runQzm (args, juce::ChildProcess::wantStdErr);
        EXPECT_GT (run.exitCode, 0) << args.joinIntoString (" ");
        // Exit codes of 128 and above are treated as a crash rather than a refusal, so a refusal
        // must stay within 1 to 127.
        EXPECT_LT (run.exitCode, 128) << "a crash: " << args.joinIntoString (" ");
        // Only stderr is captured here, so the message must start with the program's prefix or a
        // usage line.
        EXPECT_TRUE (run.output.startsWith ("qzm") || run.output.startsWith ("usage")) << run.output;
    }
    EXPECT_FALSE (folder.child ("out.qzm").exists());
}

TEST_F (QzmSongCommands, BuildStopsWithTheReasonWhenAStemCannotBeRead)
{
    // The unreadable stem sorts between the valid ones. The build has to stop on it, name it in
    // the combined stdout and stderr, print no success line and leave no song behind.
    stems.getChildFile ("05 Broken.wav").replaceWithText ("not a wav file");
    auto song = folder.child ("song.qzm");

    auto run = runQzm ({ "build", stems.getFullPathName(), song.getFullPathName() },
                       juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("05 Broken.wav")) << run.output;
    EXPECT_FALSE (run.output.contains ("built")) << run.output;
    EXPECT_FALSE (song.exists());
}

TEST_F (QzmSongCommands, BuildCleansLeftoverTemporarySongsInTheOutputFolder)
{
    auto out = folder.child ("out");
    out.createDirectory();
    // A leftover with the build's tmpsong_ prefix must go, while a file that merely starts with
    // tmp must stay, so the test expects cleanup to match the whole prefix.
    out.getChildFile ("tmpsong_0123.tmp").replaceWithText ("half a song from a killed build");
    out.getChildFile ("tmpnotes.txt").replaceWithText ("somebody else's");

    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), out.getChildFile ("song.qzm").getFullPathName() }).exitCode, 0);
    EXPECT_FALSE (out.getChildFile ("tmpsong_0123.tmp").exists());
    EXPECT_TRUE (out.getChildFile ("tmpnotes.txt").exists());
    // No tmpsong_ file may remain afterwards, neither the old one nor the build's own temporary.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "tmpsong_*"), 0);
}

TEST_F (QzmSongCommands, RenderCleansTheHiddenTemporaryOfAKilledRender)
{
    auto song = folder.child ("song.qzm");
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    auto out = folder.child ("renders");
    out.createDirectory();
    // The lambda creates the temporary that a render into mix.wav would use. Ending the Lingering
    // run before the render leaves the temporary of a render that is no longer running. The test
    // further below shows that the same file is kept while its run is still going.
    ChildProcessRun::Lingering killedRender ([&out]
    {
        AudioFileOutput::temporaryFileFor (out.getChildFile ("mix.wav")).replaceWithText ("the first half of a killed render");
    });
    killedRender.end();
    // The temporary's name starts with .tmprender_, which makes it hidden on POSIX systems.
    const auto leftovers = out.findChildFiles (juce::File::findFiles, false, ".tmprender_*");
    ASSERT_EQ (leftovers.size(), 1);
    const auto leftover = leftovers[0];
    // Another hidden .tmp file without the render prefix must survive the cleanup.
    out.getChildFile (".hidden-notes.tmp").replaceWithText ("somebody else's");

    ASSERT_EQ (runQzm ({ "render", song.getFullPathName(), out.getChildFile ("other.wav").getFullPathName() }).exitCode, 0);
    EXPECT_FALSE (leftover.exists());
    EXPECT_TRUE (out.getChildFile (".hidden-notes.tmp").exists());
    EXPECT_TRUE (out.getChildFile ("other.wav").existsAsFile());
    // Two files remain: the unrelated hidden file and the new render. Neither the old temporary
    // nor the new render's own temporary is left.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (QzmSongCommands, ArgumentsAreUtf8)
{
    // A file name with non-ASCII characters, built from its UTF-8 bytes, has to reach the program
    // intact as an argument and be written under that exact name.
    auto song = folder.child (juce::String::fromUTF8 ("Caf\xc3\xa9 Ausgabe_\xc3\xbc.qzm"));
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    EXPECT_TRUE (song.existsAsFile());

    auto info = runQzm ({ "info", song.getFullPathName() });
    ASSERT_EQ (info.exitCode, 0);
    EXPECT_EQ (juce::JSON::parse (info.output)["tracks"].size(), 3);
}

TEST_F (QzmSongCommands, MetaRefusesANulByteAndAnOversizedFile)
{
    auto withNul = folder.child ("nul.js");
    // The NUL sits at offset 31: the first line with its newline is 17 bytes, and "'songName': 'A"
    // adds 14. sizeof minus one drops only the string's terminator, keeping the embedded NUL.
    const char text[] = "var songdata = {\n'songName': 'A\0B',\n}";
    withNul.replaceWithData (text, sizeof (text) - 1);

    auto huge = folder.child ("huge.js");
    {
        juce::FileOutputStream out (huge);
        out.writeText ("var songdata = {\n'songName': 'Big',\n", false, false, nullptr);
    }
    // truncate extends the file to 65 MB with zero bytes, past the 64 MB limit. That padding is
    // NUL bytes as well, yet the expected message is about size.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 65 * 1024 * 1024), 0);

    struct Case { juce::File file; const char* says; };
    for (auto& c : { Case { withNul, "NUL byte at offset 31" }, Case { huge, "larger than 64 MB" } })
    {
        auto run = runQzm ({ "meta", c.file.getFullPathName() }, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (run.exitCode, 1) << c.file.getFileName();
        EXPECT_TRUE (run.output.contains (c.says)) << run.output;
        // A refused file must not produce any JSON, so the song field name must not appear in
        // either stream.
        EXPECT_FALSE (run.output.contains ("songName")) << "no JSON for a refused file";
    }
}

//==============================================================================
namespace
{
    // Returns null when the file is not a readable WAV. The reader takes over the input stream,
    // and the true argument makes it free the stream if opening fails.
    std::unique_ptr<juce::AudioFormatReader> openWav (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (file.createInputStream().release(), true));
    }
}

TEST_F (QzmSongCommands, RenderWritesEveryOutputPairUpToTheHighestATrackUses)
{
    auto song = folder.child ("song.mov");
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);

    struct Case { juce::StringArray options; int channels; };
    // Each case pairs render options with the expected channel count: two channels per output
    // pair, up to the highest pair any track uses. With no options everything goes to pair 1 (2
    // channels). 1=monitor puts track 1 on pair 2 (4), --out 1=2,3=1+3 reaches pair 3 (6), --out
    // 2=4 reaches pair 4 (8), and bus 3=main stays at 2.
    const Case cases[] = {
        { {}, 2 },
        { { "--bus", "1=monitor" }, 4 },
        { { "--bus", "1=monitor,2=both", "--monitor-volume", "0.5" }, 4 },
        { { "--bus", "3=main" }, 2 },
        { { "--out", "1=2,3=1+3" }, 6 },
        { { "--out", "2=4", "--bus", "1=monitor" }, 8 },
    };
    for (auto& c : cases)
    {
        auto out = folder.child ("out.wav");
        juce::StringArray args { "render", song.getFullPathName(), out.getFullPathName() };
        args.addArray (c.options);
        ASSERT_EQ (runQzm (args).exitCode, 0) << args.joinIntoString (" ");
        auto reader = openWav (out);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->numChannels, c.channels) << args.joinIntoString (" ");
        // Every output keeps the stems' length of 9000 samples, whatever the routing.
        EXPECT_EQ (reader->lengthInSamples, 9000);
    }

    // Only the click (track 1) on the monitor: channels 3/4 hold it and nothing else.
    auto out = folder.child ("click.wav");
    // Track 1 is 01 Drums, first in file-name order; muting tracks 2 and 3 leaves it alone in the
    // mix.
    ASSERT_EQ (runQzm ({ "render", song.getFullPathName(), out.getFullPathName(), "--bus", "1=monitor", "--mute", "2,3" }).exitCode, 0);
    auto reader = openWav (out);
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> audio (4, 9000);
    reader->read (&audio, 0, 9000, 0, true, true);
    // The main pair on channels 0 and 1 must be fully silent, while the monitor pair holds the
    // sine at a peak above 0.3.
    EXPECT_EQ (audio.getMagnitude (0, 0, 9000), 0.0f);
    EXPECT_EQ (audio.getMagnitude (1, 0, 9000), 0.0f);
    EXPECT_GT (audio.getMagnitude (2, 0, 9000), 0.3f);
    EXPECT_GT (audio.getMagnitude (3, 0, 9000), 0.3f);

    // Track 1 to 3/4, track 3 to 1/2 and 5/6: each pair holds exactly its tracks.
    struct Routed { const char* mute; std::vector<bool> sounding; };
    // Muting 2,3 leaves track 1, routed to pair 2; muting 1,2 leaves track 3, routed to pairs 1
    // and 3. The ch / 2 below turns a channel index into its pair index, so channels 4 and 5 map
    // to entry 2 of the zero-based vector.
    const Routed routed[] = { { "2,3", { false, true, false } }, { "1,2", { true, false, true } } };
    for (auto& r : routed)
    {
        auto pairs = folder.child ("pairs.wav");
        ASSERT_EQ (runQzm ({ "render", song.getFullPathName(), pairs.getFullPathName(), "--out", "1=2,3=1+3", "--mute", r.mute }).exitCode, 0);
        auto pairReader = openWav (pairs);
        ASSERT_NE (pairReader, nullptr);
        juce::AudioBuffer<float> six (6, 9000);
        pairReader->read (&six, 0, 9000, 0, true, true);
        for (int ch = 0; ch < 6; ++ch)
            EXPECT_EQ (six.getMagnitude (ch, 0, 9000) > 0.1f, r.sounding[(size_t) ch / 2]) << "muted " << r.mute << ", channel " << ch;
    }
}

TEST_F (QzmSongCommands, RenderFailuresSayWhyAndLeaveThePreviousFile)
{
    auto song = folder.child ("song.mov");
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    auto damaged = folder.child ("damaged.mov");
    ASSERT_TRUE (song.copyFileTo (damaged));
    // The copy's track header duration field is overwritten through patchMovieBox, giving a movie
    // that render, info and to-wav must each refuse as damaged.
    ASSERT_TRUE (patchMovieBox (damaged, "tkhd", trackDurationField, 0x7fffffffu));

    auto out = folder.child ("out.wav");
    // Known content in out.wav lets the test prove that no failing render replaced it.
    out.replaceWithText ("the previous render");

    struct Case { juce::StringArray args; const char* says; };
    // The cases are a damaged movie, an output folder that does not exist, a bus on track 7 of a
    // three-track song, an unknown bus name, an output pair of 17, and an --out entry without '='.
    // Each message has to carry the quoted text.
    const Case cases[] = {
        { { "render", damaged.getFullPathName(), out.getFullPathName() }, "damaged" },
        { { "render", song.getFullPathName(), folder.child ("no/such/folder/out.wav").getFullPathName() }, "folder does not exist" },
        { { "render", song.getFullPathName(), out.getFullPathName(), "--bus", "7=monitor" }, "track 7" },
        { { "render", song.getFullPathName(), out.getFullPathName(), "--bus", "1=side" }, "--bus" },
        { { "render", song.getFullPathName(), out.getFullPathName(), "--out", "1=17" }, "--out" },
        { { "render", song.getFullPathName(), out.getFullPathName(), "--out", "1" }, "--out" },
        { { "info", damaged.getFullPathName() }, "damaged" },
        { { "to-wav", damaged.getFullPathName(), folder.child ("converted.mov").getFullPathName() }, "damaged" },
    };
    for (auto& c : cases)
    {
        auto run = runQzm (c.args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_GT (run.exitCode, 0) << c.args.joinIntoString (" ");
        EXPECT_LT (run.exitCode, 128) << "a crash: " << c.args.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.says)) << c.args.joinIntoString (" ") << ": " << run.output;
    }
    EXPECT_EQ (out.loadFileAsString(), "the previous render");
    EXPECT_FALSE (folder.child ("converted.mov").exists());
    // The counts look only at the top folder, not the stems subfolder. Non-hidden .wav files must
    // be just out.wav, and names starting with a dot must be none, so no render left a hidden
    // temporary.
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*.wav"), 1);
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file was left behind";
}

TEST_F (QzmSongCommands, AnOutputThatIsAnInputOrAFolderIsRefused)
{
    auto song = folder.child ("song.mov");
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    auto emptyFolder = folder.child ("empty");
    ASSERT_TRUE (emptyFolder.createDirectory());
    auto songLink = folder.child ("link.mov");
    ASSERT_TRUE (song.createSymbolicLink (songLink, true));
    const auto stem = stems.getChildFile ("02 Bass.wav");

    juce::MemoryBlock songBytes, stemBytes;
    ASSERT_TRUE (song.loadFileAsData (songBytes));
    ASSERT_TRUE (stem.loadFileAsData (stemBytes));

    struct Case { juce::StringArray args; const char* says; };
    // An output is refused when it is the input by the same path, through a symbolic link, or
    // through a path with .. that resolves to it, and when it is an existing folder. Build also
    // refuses a stem inside its own stem folder as its output.
    const Case cases[] = {
        { { "render", song.getFullPathName(), song.getFullPathName() }, "is the input" },
        { { "render", song.getFullPathName(), songLink.getFullPathName() }, "is the input" },
        { { "render", songLink.getFullPathName(), emptyFolder.getChildFile ("../song.mov").getFullPathName() }, "is the input" },
        { { "render", song.getFullPathName(), emptyFolder.getFullPathName() }, "is a folder" },
        { { "build", stems.getFullPathName(), stem.getFullPathName() }, "is the input" },
        { { "build", stems.getFullPathName(), stems.getFullPathName() }, "is a folder" },
        { { "build", stems.getFullPathName(), emptyFolder.getFullPathName() }, "is a folder" },
        { { "to-wav", song.getFullPathName(), emptyFolder.getFullPathName() }, "is a folder" },
    };
    for (auto& c : cases)
    {
        auto run = runQzm (c.args, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        EXPECT_EQ (run.exitCode, 1) << c.args.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.says)) << c.args.joinIntoString (" ") << ": " << run.output;
    }

    // Byte comparisons prove that no refused command truncated or wrote over its input; the folder
    // and the link must also survive as they were.
    juce::MemoryBlock songNow, stemNow;
    ASSERT_TRUE (song.loadFileAsData (songNow));
    ASSERT_TRUE (stem.loadFileAsData (stemNow));
    EXPECT_TRUE (songNow == songBytes);
    EXPECT_TRUE (stemNow == stemBytes);
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_TRUE (songLink.isSymbolicLink());
}

TEST_F (QzmSongCommands, ARenderLeavesTheTemporaryOfARenderStillRunning)
{
    auto song = folder.child ("song.mov");
    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }).exitCode, 0);
    auto out = folder.child ("renders");
    ASSERT_TRUE (out.createDirectory());
    // Unlike the killed-render test, this Lingering run stays alive during the first render, so
    // its temporary must be kept; only after end() does a render remove it.
    ChildProcessRun::Lingering running ([&out]
    {
        AudioFileOutput::temporaryFileFor (out.getChildFile ("first.wav")).replaceWithText ("the first render, under way");
    });

    ASSERT_EQ (runQzm ({ "render", song.getFullPathName(), out.getChildFile ("second.wav").getFullPathName() }).exitCode, 0);
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, ".tmprender_*"), 1);

    running.end();
    ASSERT_EQ (runQzm ({ "render", song.getFullPathName(), out.getChildFile ("second.wav").getFullPathName() }).exitCode, 0);
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, ".tmprender_*"), 0);
}

TEST_F (QzmSongCommands, TwoBuildsIntoOneFolderAtOnceBothFinish)
{
    // The first build is long enough to be writing while the second starts and cleans the folder.
    auto longStems = folder.child ("long stems");
    // 40 s stereo stems make the first build slow enough that its temporary is still being written
    // when the second build cleans the folder.
    for (int i = 1; i <= 3; ++i)
        writeWav (longStems.getChildFile (juce::String (i) + " stem.wav"), sines (2, 44100 * 40, 44100, 110.0 * i));
    auto out = folder.child ("songs");
    ASSERT_TRUE (out.createDirectory());
    const auto first = out.getChildFile ("first.qzm"), second = out.getChildFile ("second.qzm");

    juce::ChildProcess firstBuild;
    ASSERT_TRUE (firstBuild.start (juce::StringArray { juce::SystemStats::getEnvironmentVariable ("QZM", {}), "build",
                                                       longStems.getFullPathName(), first.getFullPathName() }));
    // Polls every 5 ms until the first build's tmpsong_ temporary appears, and also stops if the
    // build exits first, which the next assertion reports.
    while (out.getNumberOfChildFiles (juce::File::findFiles, "tmpsong_*") == 0 && firstBuild.isRunning())
        juce::Thread::sleep (5);
    ASSERT_TRUE (firstBuild.isRunning()) << "the first build ended before the second could start beside it";

    ASSERT_EQ (runQzm ({ "build", stems.getFullPathName(), second.getFullPathName() }).exitCode, 0);
    // Reading the output until the pipes close happens before the wait, and the wait allows 120 s
    // for the long build.
    const auto firstOutput = firstBuild.readAllProcessOutput();
    ASSERT_TRUE (firstBuild.waitForProcessToFinish (120000));
    EXPECT_EQ (firstBuild.getExitCode(), 0u) << firstOutput;

    for (auto& song : { first, second })
    {
        juce::String error;
        auto movie = MovieFile::open (song, error);
        ASSERT_NE (movie, nullptr) << song.getFileName() << ": " << error;
        EXPECT_EQ (movie->getInfo().tracks.size(), 3u);
    }
    // Each build must also have removed its own temporary.
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "tmp*"), 0);
}

TEST_F (QzmSongCommands, BuildTakesEachStemOnceWhateverLinksTheFolderHolds)
{
    writeWav (folder.child ("beside the stems.wav"), sines (1, 9000, 44100, 500));
    // Three links go inside the stem folder: one to the parent folder, which holds an extra WAV,
    // one back to the stem folder itself, and one more name for 02 Bass.wav.
    ASSERT_TRUE (folder.path().createSymbolicLink (stems.getChildFile ("up"), false));   // the folder above
    ASSERT_TRUE (stems.createSymbolicLink (stems.getChildFile ("self"), false));
    ASSERT_TRUE (stems.getChildFile ("02 Bass.wav").createSymbolicLink (stems.getChildFile ("03 Bass again.wav"), false));

    auto song = folder.child ("song.qzm");
    auto built = runQzm ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" });
    ASSERT_EQ (built.exitCode, 0) << built.output;
    auto info = runQzm ({ "info", song.getFullPathName() });
    ASSERT_EQ (info.exitCode, 0);
    const auto json = juce::JSON::parse (info.output);
    auto* tracks = json["tracks"].getArray();
    ASSERT_NE (tracks, nullptr);
    juce::StringArray names;
    for (auto& t : *tracks)
        names.add (juce::File (t["name"].toString()).getRelativePathFrom (stems));
    // Names are relative to the stem folder. Only the three real files appear: the link to 02
    // Bass.wav is dropped rather than its target, and nothing is reached through the up or self
    // links.
    EXPECT_EQ (names, juce::StringArray ({ "01 Drums.wav", "02 Bass.wav", "10 Keys.wav" }));
}
