/*
 * Runs the song importer end to end, with scripted prompts standing in for the operator and a
 * recording host standing in for the app. Each test writes synthetic sine-tone stems into a folder
 * named like a song, queues dialog steps that the prompts replay in order, and calls runImport. It
 * then checks the built movie, the song JSON, the journal, what the host was told and the global
 * library flags. SetUp resets every global state and opens the journal first, because the importer
 * reads those states and writes journal lines during the run.
 */
#include "../engine/StemFixtures.h"
#include "../support/TestHome.h"
#include "MidiFileBuilder.h"
#include "ScriptedImportPrompts.h"
#include "base/AppFolders.h"
#include "base/SongJournal.h"
#include "import/SongImporter.h"
#include "library/LibraryState.h"
#include "online/RemoteSongListState.h"
#include "online/UserState.h"
#include "song/SongListState.h"
#include "song/SongMetaJson.h"
#include <gtest/gtest.h>

using namespace StemFixtures;
using Button = ImportPrompts::DialogButton;

namespace
{
    // Used both to write the stems and to turn sample positions back into seconds when the tracks
    // are decoded and measured.
    constexpr int rate = 44100;
    // The importer reads the song's fields from this name: the tests expect title "Amazing Grace",
    // artist "Zovo Vezuve" and key "G".
    const juce::String folderName ("Amazing grace (Zovo Vezuve) - G - 72bpm - Hymn - 1770s");

    /** Zero crossings of channel 0 over a stretch, as a frequency. */
    double toneFrequency (const juce::AudioBuffer<float>& audio, double fromSeconds, double seconds)
    {
        // A sine crosses zero twice per cycle, so crossings / 2 / seconds is its frequency: a 220
        // Hz tone over 0.8 s gives about 352 crossings, hence 220. The loop stops at the buffer's
        // end, so a window past the end reads low.
        const int start = (int) (fromSeconds * rate), count = (int) (seconds * rate);
        int crossings = 0;
        auto* s = audio.getReadPointer (0);
        for (int i = start + 1; i < start + count && i < audio.getNumSamples(); ++i)
            crossings += (s[i - 1] < 0) != (s[i] < 0);
        return crossings / 2.0 / seconds;
    }

    /** Marker file: two tempos (1 s = 960 ticks, then 1920 ticks), markers in the second track
        with running status and a sysex, one marker past the song's end. */
    MidiFileBuilder::Bytes markerFile()
    {
        // Times are delta ticks at 480 per quarter: Verse at tick 960 is 1.0 s. The tempo doubles
        // there, so Chorus 1920 ticks later is 2.0 s and Outro 5760 ticks later is 5.0 s, past the
        // 3 s stems.
        MidiFileBuilder::Track tempos, marks;
        tempos.tempo (0, 500000).tempo (960, 250000).end();
        marks.event (0, { 0x90, 60, 90 }).event (0, { 64, 90 })
             .sysex (0, { 0x43, 0x10, 0xf7 })
             .marker (960, "Verse, it's")
             .event (0, { 0x80, 60, 0 }).event (0, { 64, 0 })
             .marker (1920, "Chorus")
             .marker (5760, "Outro")
             .end();
        return MidiFileBuilder::file (1, 480, { tempos, marks });
    }

    class SongImporterTest : public ::testing::Test
    {
    protected:
        // Earlier tests change the user level, the upload reminder and the test-song-list flag, so
        // each is reset before the next import reads it.
        void SetUp() override
        {
            userState().reset();
            libraryState().reset();
            songListState().reset();
            remoteSongListState().reset();
            SongImporter::resetRunCounter();
            songs = AppFolders::getSongsFolder();
            SongJournal::instance().open (songs);

            // The stems folder takes the song-like name so the importer has fields to parse;
            // prompts.folder is what the folder chooser returns.
            stems = home.path().getChildFile (folderName);
            stems.createDirectory();
            prompts.folder = stems;
            // The highest library number is 41, so the suggested id at level 3 is sqzm0042.
            host.libraryIds = { "sqzm0041_0301", "sqzm0007_0101" };
        }

        void TearDown() override
        {
            SongJournal::instance().close();
            userState().reset();
            libraryState().reset();
        }

        void writeTone (const juce::String& name, double seconds, double frequency, double silentStart = 0)
        {
            // Samples before silentStart are exact zeros; the sine keeps its phase from sample 0,
            // so after the silence the tone starts mid-cycle.
            const int silent = (int) (silentStart * rate);
            writeWav (stems.getChildFile (name), makeSignal (2, (int) (seconds * rate), [=] (int, int i) {
                return i < silent ? 0.0f : (float) (0.4 * std::sin (2 * juce::MathConstants<double>::pi * frequency * i / rate));
            }));
        }

        /** The band: count-in, click silent while the count-in plays, bass, drums, keys and a dry bass. */
        void writeBand()
        {
            // The count-in is 1 s long and the click is silent for that same second, which the
            // importer classifies as song type 10.
            writeTone ("01 INT CLK.wav", 1.0, 1000);
            writeTone ("02 Click.wav", 3.0, 2000, 1.0);
            writeTone ("03 Bass.wav", 3.0, 220);
            writeTone ("04 Drums.wav", 3.0, 330);
            writeTone ("05 Keys.wav", 3.0, 550);
            writeTone ("06 Bass dry.wav", 3.0, 880);
            // With this file in the folder, the dialog's first row shows an offset of 1.0.
            stems.getChildFile ("cilen.txt").replaceWithText ("1.0\n");
            const auto midi = markerFile();
            stems.getChildFile ("markers.mid").replaceWithData (midi.data(), midi.size());
        }

        SongImporter::Outcome runImport()
        {
            // A new importer on each call, so a second run in the same test starts over, apart
            // from global state and files already written.
            SongImporter importer (prompts, host, songs, AppFolders::getImportSettingsFolder());
            const auto outcome = importer.convertCorvelMusicFolderToSong();
            // Read even when the import does not finish, so tests can compare it after any
            // outcome.
            songFile = importer.getSongFile();
            return outcome;
        }

        juce::String journalText() const { return songs.getChildFile ("songjournal.txt").loadFileAsString(); }

        juce::Array<juce::File> songFiles() const { return songs.findChildFiles (juce::File::findFiles, false, "song_*.js"); }
        juce::Array<juce::File> movieFiles() const
        {
            // Temporary files are included so a build that stops halfway cannot leave a stray file
            // unnoticed.
            auto files = songs.findChildFiles (juce::File::findFiles, false, "*.qzm;*.mov;*.tmp");
            return files;
        }

        // A dialog step that leaves the model untouched and always answers with the same button.
        static std::function<Button (ImportDialogModel&)> press (Button b)
        {
            return [b] (ImportDialogModel&) { return b; };
        }

        TestHome home;
        juce::File songs, stems, songFile;
        ScriptedImportPrompts prompts;
        RecordingImportHost host;
    };
}

TEST_F (SongImporterTest, ImportsTheConfirmedStemsInTableOrderWithSections)
{
    // Level 3 offers option 4, the "_0301" AAC movie with the ".qzm" extension.
    userState().gUserLevel = 3;
    writeBand();
    // Stems named in stemlist.csv lead the table in CSV order; "Bass dry" is shown unticked and
    // the other stems follow in file order.
    AppFolders::getImportSettingsFolder().getChildFile ("stemlist.csv").replaceWithText ("Keys,keys,1\nBass,rhythm,2\n");

    std::vector<StemRow> confirmed;
    prompts.dialogSteps.push_back ([&] (ImportDialogModel& m) {
        EXPECT_EQ (m.fields.songId, "sqzm0042");
        EXPECT_EQ (m.fields.title, "Amazing Grace");
        EXPECT_EQ (m.stemOption, 4);
        EXPECT_EQ (m.highestOption, 4);
        juce::StringArray order;
        for (auto& r : m.table.rows)
            order.add (r.newname + (r.import ? "" : "(off)"));
        EXPECT_EQ (order, juce::StringArray ({ "Keys", "Bass", "Bass dry(off)", "INT CLK", "Click", "Drums" }));
        EXPECT_EQ (m.table.rows[0].offset, 1.0);

        // Drums moves from index 5 to 0 and the rest shift down, so index 1 is now Keys and index
        // 5 is Click; with Bass dry already off, four rows remain: Drums, Piano, Bass and INT CLK.
        m.table.moveRow (5, 0);              // Drums first
        m.table.rows[1].newname = "Piano";   // Keys renamed
        m.table.rows[5].import = false;      // Click left out
        confirmed = m.table.importedRows();
        return Button::ok;
    });

    ASSERT_EQ (runImport(), SongImporter::Outcome::imported) << prompts.warnings.joinIntoString ("\n");
    ASSERT_EQ (confirmed.size(), 4u);

    const auto movie = songs.getChildFile ("amazing_grace_sqzm0042_0301.qzm");
    juce::String error;
    auto song = MovieFile::open (movie, error);
    ASSERT_NE (song, nullptr) << error;
    // Track order and names follow the confirmed table, and each track is checked by its tone
    // rather than by its position.
    const std::pair<const char*, double> expectedTracks[] { { "Drums", 330 }, { "Piano", 550 }, { "Bass", 220 }, { "INT CLK", 1000 } };
    ASSERT_EQ (song->getInfo().tracks.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (song->getInfo().tracks[(size_t) i].name, expectedTracks[i].first);
        // decodeTrack counts tracks from 1. The window from 0.1 s to 0.9 s stays inside INT CLK,
        // which is only 1 s long.
        EXPECT_NEAR (toneFrequency (decodeTrack (*song, i + 1), 0.1, 0.8), expectedTracks[i].second, 5.0) << i;
    }
    // The movie runs as long as the longest stem, not the 1 s count-in.
    EXPECT_NEAR (song->getInfo().durationSeconds, 3.0, 0.01);

    // AAC for "_0301": close to the stem, never bit-exact.
    const auto drums = quantisedTo16Bit (makeSignal (2, 3 * rate, [] (int, int i) {
        return (float) (0.4 * std::sin (2 * juce::MathConstants<double>::pi * 330 * i / rate)); }));
    // Over the first second, the decoded drums must differ from the 16-bit source by more than
    // 1e-4.
    EXPECT_GT (maxDifference (decodeTrack (*song, 1), drums, 0, rate), 1.0e-4f);

    ASSERT_EQ (songFile, songs.getChildFile ("song_sqzm0042_0301.js"));
    const auto meta = songMetaJson (songFile.loadFileAsString(), song->getInfo().durationSeconds);
    EXPECT_EQ (meta["songId"].toString(), "sqzm0042_0301");
    EXPECT_EQ (meta["songName"].toString(), "Amazing Grace");
    EXPECT_EQ (meta["songArtist"].toString(), "Zovo Vezuve");
    EXPECT_EQ (meta["key"].toString(), "G");
    EXPECT_TRUE (meta["movieFile"].toString().contains ("amazing_grace_sqzm0042_0301.qzm"));
    EXPECT_EQ ((int) meta["numStems"], 4);
    juce::StringArray stemNames;
    for (auto& n : *meta["stemNames"].getArray())
        stemNames.add (n.toString());
    EXPECT_EQ (stemNames, juce::StringArray ({ "Drums", "Piano", "Bass", "INT CLK" }));

    // Type 10 (the click is silent while the count-in plays): "C" first, marker times as they are,
    // the marker past the end left out.
    auto* sections = meta["sections"].getArray();
    // Three sections from the marker trace: "C" at 0, then Verse at 1.0 s and Chorus at 2.0 s,
    // with the comma and apostrophe dropped from "Verse, it's". Outro at 5.0 s is beyond the 3 s
    // song.
    ASSERT_NE (sections, nullptr);
    ASSERT_EQ (sections->size(), 3);
    const std::pair<const char*, double> expectedSections[] { { "C", 0.0 }, { "Verse its", 1.0 }, { "Chorus", 2.0 } };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ ((*sections)[i]["name"].toString(), expectedSections[i].first);
        EXPECT_NEAR ((double) (*sections)[i]["start"], expectedSections[i].second, 1e-4);
    }

    // A successful import hands the song file path to the host, asks for a cloud check with the
    // bare id, and sets the upload reminder.
    EXPECT_EQ (host.imported, juce::StringArray (songFile.getFullPathName()));
    EXPECT_EQ (host.cloudChecks, juce::StringArray ("sqzm0042"));
    EXPECT_TRUE (libraryState().gSongNotUploaded);
    EXPECT_EQ (prompts.messages, juce::StringArray ("convertSongToWav done !"));

    // The chapter lines number markers from 0, so "chap 0" is the Verse marker and not the
    // generated "C" section.
    const auto journal = journalText();
    for (auto line : { "orig path = '", "doConvert = 1, songid = sqzm0042, title = Amazing Grace, artist = Zovo Vezuve",
                       "songType = 10, countInKind = 1", "chap 0: 'Verse its' 1", "imported song_sqzm0042_0301.js" })
        EXPECT_TRUE (journal.contains (line)) << line << "\n" << journal;
}

// Level 2 allows only option 1, so the movie is PCM ".mov" and stems keep their file names, number
// prefix included.
TEST_F (SongImporterTest, LevelTwoNeedsAValidIdAndKeepsFileNamesAndPcm)
{
    userState().gUserLevel = 2;
    writeTone ("01 Bass.wav", 1.0, 220);
    writeTone ("02 Keys.wav", 1.0, 550);

    // The first suggestion is a provisional id longer than sqzm plus four digits, so pressing OK
    // is rejected with a warning and the dialog opens again.
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) {
        EXPECT_TRUE (m.fields.songId.startsWith ("sqzm"));
        EXPECT_GT (m.fields.songId.length(), 8);
        EXPECT_EQ (m.highestOption, 2);
        EXPECT_EQ (m.stemOption, 1);
        return Button::ok;
    });
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) { m.fields.songId = "sqzm0100"; return Button::ok; });

    ASSERT_EQ (runImport(), SongImporter::Outcome::imported) << prompts.warnings.joinIntoString ("\n");
    EXPECT_EQ (prompts.warnings, juce::StringArray (
        "songid looks wrong - it should be of this form: sqzmDDDD, where DDDD are decimal digits | please fix the songid"));

    juce::String error;
    auto song = MovieFile::open (songs.getChildFile ("amazing_grace_sqzm0100_0101.mov"), error);
    ASSERT_NE (song, nullptr) << error;
    EXPECT_EQ (song->getInfo().tracks[0].name, "01 Bass");
    const auto source = quantisedTo16Bit (makeSignal (2, rate, [] (int, int i) {
        return (float) (0.4 * std::sin (2 * juce::MathConstants<double>::pi * 220 * i / rate)); }));
    // PCM keeps the samples: the decoded track matches the 16-bit source to within 1e-6.
    EXPECT_LT (maxDifference (decodeTrack (*song, 1), source), 1.0e-6f);   // PCM for "_0101"

    const auto meta = songMetaJson (songFile.loadFileAsString(), 1.0);
    EXPECT_EQ ((*meta["stemNames"].getArray())[1].toString(), "02 Keys");
    EXPECT_EQ (meta["sections"].getArray()->size(), 1);   // no marker file: one section
}

TEST_F (SongImporterTest, FolderCountsAreCheckedAsSoonAsTheFolderIsChosen)
{
    userState().gUserLevel = 3;
    // A file starting with "._" is not counted as a WAV, so this folder has none and the import
    // stops.
    writeWav (stems.getChildFile ("._01 Bass.wav"), sines (1, 100, rate, 100));
    EXPECT_EQ (runImport(), SongImporter::Outcome::refused);
    EXPECT_EQ (prompts.warnings, juce::StringArray ("No WAV files found in folder! | The conversion was aborted"));

    // With the "._" file still there, the count of 15 shows that only these files are counted, one
    // over the limit of 14.
    for (int i = 1; i <= 15; ++i)
        writeWav (stems.getChildFile (juce::String (i) + " Stem.wav"), sines (1, 100, rate, 100 + i));
    prompts.warnings.clear();
    EXPECT_EQ (runImport(), SongImporter::Outcome::refused);
    EXPECT_EQ (prompts.warnings, juce::StringArray (
        "Sorry - there are 15 WAV files but the player supports a maximum of 14 | The conversion was aborted"));
    // Both refusals come before the dialog, and no song file is written.
    EXPECT_EQ (prompts.dialogRuns, 0);
    EXPECT_TRUE (songFiles().isEmpty());
}

TEST_F (SongImporterTest, UnreadableOrNoStemsAreRefusedUntilFixed)
{
    userState().gUserLevel = 3;
    writeTone ("01 Bass.wav", 1.0, 220);
    writeTone ("02 Keys.wav", 1.0, 550);
    const auto keys = stems.getChildFile ("02 Keys.wav");
    juce::MemoryBlock bytes;
    keys.loadFileAsData (bytes);
    // Half of the file's bytes are kept, so the WAV cannot be read in full.
    keys.replaceWithData (bytes.getData(), bytes.getSize() / 2);   // truncated

    // Step 1 is refused over the unreadable stem, step 2 unticks every row and is refused as
    // empty, and step 3 ticks only row 0, which imports Bass alone.
    prompts.dialogSteps.push_back (press (Button::ok));
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) { for (auto& r : m.table.rows) r.import = false; return Button::ok; });
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) { m.table.rows[0].import = true; return Button::ok; });

    ASSERT_EQ (runImport(), SongImporter::Outcome::imported);
    ASSERT_EQ (prompts.warnings.size(), 2);
    EXPECT_TRUE (prompts.warnings[0].startsWith ("A stem cannot be read | \"02 Keys\""));
    EXPECT_TRUE (prompts.warnings[1].startsWith ("No stem to import"));
    juce::String error;
    auto song = MovieFile::open (songs.getChildFile ("amazing_grace_sqzm0042_0301.qzm"), error);
    ASSERT_NE (song, nullptr);
    ASSERT_EQ (song->getInfo().tracks.size(), 1u);
    EXPECT_EQ (song->getInfo().tracks[0].name, "Bass");
}

TEST_F (SongImporterTest, CancelInTheProgressWindowLeavesNoSong)
{
    userState().gUserLevel = 3;
    writeBand();
    prompts.dialogSteps.push_back (press (Button::ok));
    // The scripted progress window reports a cancel during conversion.
    prompts.cancelConversion = true;

    EXPECT_EQ (runImport(), SongImporter::Outcome::cancelled);
    EXPECT_EQ (prompts.warnings, juce::StringArray ("Song import did not complete | The conversion was cancelled"));
    EXPECT_TRUE (songFiles().isEmpty());
    // No movie or temporary file is left behind, the host is not told, and the upload reminder
    // stays off.
    EXPECT_TRUE (movieFiles().isEmpty());
    EXPECT_TRUE (host.imported.isEmpty());
    EXPECT_FALSE (libraryState().gSongNotUploaded);
}

TEST_F (SongImporterTest, AFailedBuildWritesNoSongFileAndSaysWhy)
{
    userState().gUserLevel = 3;
    writeTone ("01 Bass.wav", 1.0, 220);
    // A folder where the movie should go: the build cannot put the movie in place.
    songs.getChildFile ("amazing_grace_sqzm0042_0301.qzm").getChildFile ("keep").create();
    // The folder at the movie path makes the importer ask about replacing an existing song;
    // answering yes lets the build start and fail.
    prompts.answers = { true };   // replace the "existing" song
    prompts.dialogSteps.push_back (press (Button::ok));

    EXPECT_EQ (runImport(), SongImporter::Outcome::failed);
    ASSERT_EQ (prompts.warnings.size(), 1);
    // A failed build gives one warning, a journal line, no song file, no done message, and the
    // upload reminder stays off.
    EXPECT_TRUE (prompts.warnings[0].startsWith ("Song import failed | "));
    EXPECT_TRUE (songFiles().isEmpty());
    EXPECT_TRUE (host.imported.isEmpty());
    EXPECT_TRUE (prompts.messages.isEmpty());
    EXPECT_FALSE (libraryState().gSongNotUploaded);
    EXPECT_TRUE (journalText().contains ("import failed: "));
}

TEST_F (SongImporterTest, AnExistingSongIdIsReplacedOnlyAfterAsking)
{
    userState().gUserLevel = 3;
    writeTone ("01 Bass.wav", 1.0, 220);
    const auto existing = songs.getChildFile ("song_sqzm0042_0301.js");
    existing.replaceWithText ("old song");

    // Answering no returns to the dialog, where the second step cancels; the old file is kept and
    // no movie is built.
    prompts.answers = { false };
    prompts.dialogSteps.push_back (press (Button::ok));
    prompts.dialogSteps.push_back (press (Button::cancel));
    EXPECT_EQ (runImport(), SongImporter::Outcome::cancelled);
    EXPECT_EQ (prompts.questions, juce::StringArray ("A song with the ID sqzm0042_0301 already exists"));
    EXPECT_EQ (existing.loadFileAsString(), "old song");
    EXPECT_TRUE (movieFiles().isEmpty());

    // Answering yes overwrites the old file with the new song JSON.
    prompts.answers = { true };
    prompts.dialogSteps.push_back (press (Button::ok));
    EXPECT_EQ (runImport(), SongImporter::Outcome::imported);
    EXPECT_TRUE (existing.loadFileAsString().contains ("'songId': 'sqzm0042_0301'"));
}

TEST_F (SongImporterTest, HostileTitlesAndBrokenMarkerFilesStayHarmless)
{
    userState().gUserLevel = 3;
    writeTone ("01 Bass.wav", 2.0, 220);
    stems.getChildFile ("markers.mid").replaceWithText ("RIFF not a marker file");

    // The title goes through movieNameFromTitle for the file name; artist and stem names lose
    // their quotes, commas and backslashes in the JSON.
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) {
        m.fields.title = "../../Evil/..";
        m.fields.artist = "It's \"me\"\\";
        m.table.rows[0].newname = "Bass, 'low'";
        return Button::ok;
    });
    ASSERT_EQ (runImport(), SongImporter::Outcome::imported) << prompts.warnings.joinIntoString ("\n");

    const auto movies = movieFiles();
    ASSERT_EQ (movies.size(), 1);
    EXPECT_EQ (movies[0].getFileName(), "evil_sqzm0042_0301.qzm");
    // The ".." parts of the title create no folder outside the songs folder.
    EXPECT_FALSE (home.path().getChildFile ("Evil").exists());

    const auto meta = songMetaJson (songFile.loadFileAsString(), 2.0);
    // Only the file name is cleaned; the stored title stays exactly as typed.
    EXPECT_EQ (meta["songName"].toString(), "../../Evil/..");
    EXPECT_EQ (meta["songArtist"].toString(), "Its me");
    EXPECT_EQ ((*meta["stemNames"].getArray())[0].toString(), "Bass low");
    EXPECT_EQ (meta["sections"].getArray()->size(), 1);
    // A marker file that is not a Standard MIDI File gives the single default section and a
    // journal note, not a failure.
    EXPECT_TRUE (journalText().contains ("marker file markers.mid not used (not a Standard MIDI File): one section"));
}

TEST_F (SongImporterTest, GuardsAndTheFolderChooserKeepTheUploadReminder)
{
    // The guards run before the folder chooser; the tests expect each question text to match
    // exactly.
    userState().gUserLevel = 99;
    libraryState().gSongNotUploaded = true;

    // Answering no to the upload reminder stops the import before the folder chooser opens.
    prompts.answers = { false };
    EXPECT_EQ (runImport(), SongImporter::Outcome::cancelled);
    EXPECT_EQ (prompts.questions, juce::StringArray ("The last song you processed has not been uploaded to S3"));
    EXPECT_EQ (prompts.folderChoices, 0);

    prompts.questions.clear();
    prompts.answers = { true, true };
    // Both questions are answered yes, then an empty File stands for a cancelled chooser; the
    // reminder survives the cancel.
    prompts.folder = juce::File();   // the operator cancels the chooser
    EXPECT_EQ (runImport(), SongImporter::Outcome::cancelled);
    EXPECT_EQ (prompts.questions, juce::StringArray ({ "The last song you processed has not been uploaded to S3",
                                                       "You are using the LIVE song list ! You will probably want to switch to the test song list" }));
    EXPECT_TRUE (libraryState().gSongNotUploaded);

    prompts.questions.clear();
    // On the test song list with no pending upload, neither question is asked.
    songListState().gUsingTestSongList = true;
    libraryState().gSongNotUploaded = false;
    EXPECT_EQ (runImport(), SongImporter::Outcome::cancelled);
    EXPECT_TRUE (prompts.questions.isEmpty());
}

TEST_F (SongImporterTest, ParseFolderNameRereadsTheEditedName)
{
    userState().gUserLevel = 3;
    writeTone ("01 Bass.wav", 1.0, 220);
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) {
        // Tab-separated fields: the id loses its "_0301" suffix, the fourth field is the title,
        // and the year 1985 becomes the decade 1980.
        m.folderName = "sqzm0077_0301\tx\ty\tOther Song\tSomeone\tD\t90\tRock\t1985";
        return Button::parseFolderName;
    });
    prompts.dialogSteps.push_back ([] (ImportDialogModel& m) {
        EXPECT_EQ (m.fields.songId, "sqzm0077");
        EXPECT_EQ (m.fields.title, "Other Song");
        EXPECT_EQ (m.fields.decade, "1980");
        return Button::cancel;
    });
    EXPECT_EQ (runImport(), SongImporter::Outcome::cancelled);
    // parseFolderName re-reads the edited name and reopens the dialog, so two dialog runs are
    // counted; the cancel is logged as "doConvert = 0" and no song is written.
    EXPECT_EQ (prompts.dialogRuns, 2);
    EXPECT_TRUE (journalText().contains ("modified folderName = 'sqzm0077_0301"));
    EXPECT_TRUE (journalText().contains ("doConvert = 0"));
    EXPECT_TRUE (songFiles().isEmpty());
}
