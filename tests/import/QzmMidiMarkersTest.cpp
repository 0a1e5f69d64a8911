/*
 * Checks the qzm executable's midi-markers command from outside the program. Each test writes a
 * MIDI file with MidiFileBuilder into a temporary folder, runs the program named by the QZM
 * environment variable as a child process, and reads its exit code and either stdout or stderr. A
 * successful run prints JSON whose markers array is checked for order, times in seconds and
 * cleaned names. Failures must exit with 1, print nothing on stdout and start the stderr text with
 * the command's prefix.
 */
#include "../engine/StemFixtures.h"
#include "MidiFileBuilder.h"
#include <gtest/gtest.h>

namespace
{
    struct Run
    {
        int exitCode = -1;
        juce::String output;
    };

    // Runs the executable named by QZM with args and collects only the streams asked for, so each
    // call picks stdout or stderr. The exit code stays -1 when the process cannot start.
    Run runQzm (const juce::StringArray& args, int streams)
    {
        const auto qzm = juce::SystemStats::getEnvironmentVariable ("QZM", {});
        juce::StringArray command { qzm };
        command.addArray (args);
        juce::ChildProcess process;
        Run run;
        if (! process.start (command, streams))
            return run;
        // readAllProcessOutput reads until the child closes its pipes, so the wait below mostly
        // collects the exit status; it gives up after 60 s.
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    class QzmMidiMarkers : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Tests that need the binary skip instead of failing when run outside ctest, which
            // sets QZM.
            if (juce::SystemStats::getEnvironmentVariable ("QZM", {}).isEmpty())
                GTEST_SKIP() << "QZM is not set (run through ctest)";
        }

        juce::File write (const juce::String& name, const MidiFileBuilder::Bytes& bytes)
        {
            // Writes the builder's bytes into the fixture's temporary folder, replacing any
            // earlier file of that name.
            auto file = folder.child (name);
            file.replaceWithData (bytes.data(), bytes.size());
            return file;
        }

        StemFixtures::TempFolder folder;
    };
}

TEST_F (QzmMidiMarkers, PrintsMarkersInTickOrderWithSecondsAndCleanNames)
{
    MidiFileBuilder::Track tempos, marks;
    // At 480 ticks per quarter note, 500000 µs per quarter makes 480 ticks last 0.5 s, so Intro at
    // tick 480 is expected at 0.5 s; from tick 960 a quarter lasts 1 s. The markers sit in two
    // separate tracks, so the command has to merge tracks before ordering them.
    tempos.tempo (0, 500000).tempo (960, 1000000).end();
    // The expected output puts Late after Chorus, so its 0 does not place it before the 1920 given
    // to Chorus.
    marks.marker (1920, "Chorus, 'big'").marker (0, "Late").end();
    MidiFileBuilder::Track early;
    early.marker (480, "Intro").end();
    const auto file = write ("song.mid", MidiFileBuilder::file (1, 480, { tempos, marks, early }));

    const auto run = runQzm ({ "midi-markers", file.getFullPathName() }, juce::ChildProcess::wantStdOut);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto json = juce::JSON::parse (run.output);
    auto* markers = json["markers"].getArray();
    ASSERT_NE (markers, nullptr) << run.output;
    ASSERT_EQ (markers->size(), 3);
    EXPECT_EQ ((*markers)[0]["name"].toString(), "Intro");
    EXPECT_DOUBLE_EQ ((double) (*markers)[0]["time"], 0.5);
    // Dropping the comma and both apostrophes from the written name leaves exactly this text.
    EXPECT_EQ ((*markers)[1]["name"].toString(), "Chorus big");
    EXPECT_DOUBLE_EQ ((double) (*markers)[1]["time"], 3.0);   // 1 s at 120 bpm, then 960 ticks at 60 bpm
    EXPECT_EQ ((*markers)[2]["name"].toString(), "Late");
}

TEST_F (QzmMidiMarkers, UnreadableFilesGiveAMessageAndExitOne)
{
    // Starts with RIFF instead of a MIDI header, so the file exists but cannot be parsed; it is
    // tried alongside a path that does not exist.
    const auto riff = write ("riff.mid", { 'R', 'I', 'F', 'F', 0, 0, 0, 0 });
    const auto cases = { riff.getFullPathName(), folder.child ("missing.mid").getFullPathName() };
    for (auto& path : cases)
    {
        // Each path runs twice: once capturing only stdout, which must stay empty, and once
        // capturing only stderr for the message.
        const auto out = runQzm ({ "midi-markers", path }, juce::ChildProcess::wantStdOut);
        EXPECT_EQ (out.exitCode, 1) << path;
        EXPECT_TRUE (out.output.isEmpty()) << path;
        const auto err = runQzm ({ "midi-markers", path }, juce::ChildProcess::wantStdErr);
        EXPECT_TRUE (err.output.startsWith ("qzm midi-markers: ")) << err.output;
    }
    // With no file argument the command also exits with 1.
    EXPECT_EQ (runQzm ({ "midi-markers" }, juce::ChildProcess::wantStdOut).exitCode, 1);

    MidiFileBuilder::Track empty;
    empty.end();
    // A format-0 file whose single track holds only its end is valid, so the run succeeds with an
    // empty markers array rather than an error.
    const auto none = runQzm ({ "midi-markers", write ("none.mid", MidiFileBuilder::file (0, 96, { empty })).getFullPathName() },
                              juce::ChildProcess::wantStdOut);
    EXPECT_EQ (none.exitCode, 0);
    EXPECT_EQ (juce::JSON::parse (none.output)["markers"].getArray()->size(), 0);
}
