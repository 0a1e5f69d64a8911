/*
 * Tests SongFileMaintenance, which converts a selected AAC song to a PCM WAV song and deletes song
 * files, through scripted SongFilePrompts and the song library fixture. SetUp writes a song's
 * metadata and builds its two-stream AAC movie into the songs folder from two short sine stems,
 * checking the codecs with ffprobe. Tests then select that song in the set list, run a conversion
 * or deletion, and check the recorded alerts and questions, the files left in the songs folder and
 * the set list rows. Other tests make a file undeletable with chattr or replace the moveFile hook
 * to reach deletion's recovery paths.
 */
#include "../library/LibraryFixtures.h"
#include "../engine/StemFixtures.h"
#include "app/StartupFiles.h"
#include "engine/MovieFile.h"
#include "import/SongMovieAssembly.h"
#include "import/SongFileMaintenance.h"
#include "song/SongFileText.h"

namespace
{
    /** Answers questions from a script, records alerts, and runs the progress window's work on the
        calling thread; cancelOnStatus raises the cancel flag when the work shows that status. */
    struct ScriptedFilePrompts : SongFilePrompts
    {
        juce::StringArray alerts, questions;
        std::vector<std::vector<QuestionButton>> buttonsAsked;
        std::vector<int> answers;
        juce::String cancelOnStatus;
        juce::StringArray progressTitles;

        void showAlert (const juce::String& title, const juce::String& text) override { alerts.add (title + " | " + text); }

        // Records title, text and the buttons offered. An empty script answers 1, which the tests
        // use to go ahead, while 0 declines.
        int askQuestion (const juce::String& title, const juce::String& text, const std::vector<QuestionButton>& buttons) override
        {
            questions.add (title + " | " + text);
            buttonsAsked.push_back (buttons);
            if (answers.empty())
                return 1;
            const int answer = answers.front();
            answers.erase (answers.begin());
            return answer;
        }

        // Runs the work on the calling thread with a status callback that raises the cancel flag
        // when the reported status equals cancelOnStatus; progress values are ignored. The result
        // is false if the work failed, or if the flag was raised even when the work ignored it.
        bool runWithProgress (const juce::String& title, const WorkProgressWindow::Work& work) override
        {
            progressTitles.add (title);
            std::atomic<bool> cancel { false };
            WorkControl control { cancel, [this, &cancel] (const juce::String& s) { if (s == cancelOnStatus) cancel = true; },
                                  [] (double) {} };
            return work (control) && ! cancel.load();
        }
    };

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Lists each stream's codec name on its own line using ffprobe. It returns an empty string if
    // ffprobe cannot be started, which makes the codec assertions fail.
    juce::String codecsOf (const juce::File& movie)
    {
        juce::ChildProcess probe;
        if (! probe.start (juce::StringArray { "ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                                               movie.getFullPathName() }))
            return {};
        return probe.readAllProcessOutput().trim();
    }
}

class SongFileMaintenanceTest : public SongLibraryTest
{
protected:
    ScriptedFilePrompts prompts;
    // Constructed after prompts, in declaration order, because it is given that object; lib and
    // host come from SongLibraryTest.
    SongFileMaintenance maintenance { lib, host, prompts };
    const juce::String songId { "sqzm0089_0301" };
    juce::File metadata, movie;

    void SetUp() override
    {
        // The stems live in their own temporary folder, needed only while SetUp builds the movie.
        StemFixtures::TempFolder stems;
        StemFixtures::writeWav (stems.child ("01 Drums.wav"), StemFixtures::sines (2, 22050, 44100, 220));
        StemFixtures::writeWav (stems.child ("02 Bass.wav"), StemFixtures::sines (2, 22050, 44100, 110));
        metadata = writeSong (songs, { songId, "Blue Night", "Band", "0.5", false });
        double length = 0;
        ASSERT_EQ (makeSongFromCorvelMusicFolder (stems.path(), {}, songs, songId + ".qzm", 0, length), 0);
        movie = songs.getChildFile (songId + ".qzm");
        // Two AAC streams, one per stem, so the conversion tests start from a compressed song.
        ASSERT_EQ (codecsOf (movie), "aac\naac");
    }

    // Puts another song at row 0 and the song under test at row 1, then selects row 1, so tests
    // can check that the right row is replaced.
    void putInSetListAndSelect()
    {
        lib.getSetList().addSong (writeSong (songs, { "sqzm0070_0301", "Other", "Band", "100", true }).getFullPathName());
        lib.getSetList().addSong (metadata.getFullPathName());
        lib.getSetList().selectRow (1);
    }

    // Names of the converted song: the _0301 part of the id becomes _0401, as rewriteForWav does
    // to the metadata text.
    juce::File wavMetadata() const { return songs.getChildFile ("song_sqzm0089_0401.js"); }
    juce::File wavMovie() const { return songs.getChildFile ("sqzm0089_0401.qzm"); }
};

TEST_F (SongFileMaintenanceTest, WavMakesAPcmSongAndReplacesTheAacOneInTheSetList)
{
    putInSetListAndSelect();
    maintenance.convertSong (lib.getSetListModel());

    ASSERT_EQ (prompts.alerts, juce::StringArray ({ "Song has been converted to WAV format | " }));
    EXPECT_EQ (prompts.progressTitles, juce::StringArray ({ "Converting song to WAV..." }));
    EXPECT_FALSE (metadata.exists());
    EXPECT_FALSE (movie.exists());
    EXPECT_EQ (codecsOf (wavMovie()), "pcm_s16le\npcm_s16le");
    juce::String error;
    auto opened = MovieFile::open (wavMovie(), error);
    ASSERT_NE (opened, nullptr) << error;
    EXPECT_EQ (opened->getInfo().tracks.size(), 2u);

    const auto text = SongFileText::loadText (wavMetadata());
    EXPECT_TRUE (text.contains ("'mix': 'Blue Night (WAV)',"));
    EXPECT_TRUE (text.contains ("'songId': 'sqzm0089_0401',"));
    EXPECT_TRUE (text.contains ("'url':\"songs/sqzm0089_0401.qzm\","));

    auto& setListModel = lib.getSetListModel();
    ASSERT_EQ (setListModel.getNumRecords(), 2);
    // The converted song takes over row 1 in place, and host.unloads shows the player was asked to
    // unload at least once.
    EXPECT_EQ (setListModel.getRecord (1).songPath, wavMetadata().getFullPathName());
    EXPECT_EQ (setListModel.getRecord (1).songName, "Blue Night (WAV)");
    EXPECT_GE (host.unloads, 1);
}

TEST_F (SongFileMaintenanceTest, TheSizeQuestionShowsTheExistingAndExpectedMegabytes)
{
    putInSetListAndSelect();
    // Answer 0 declines the size question, so no progress window runs and the AAC movie stays.
    prompts.answers = { 0 };
    maintenance.convertSong (lib.getSetListModel());

    ASSERT_EQ (prompts.questions.size(), 1);
    // Half-second stems make the existing movie report 0Mb and the expected WAV about 1Mb.
    EXPECT_EQ (prompts.questions[0], "You are about to convert this song to wav. | This will give smoother audio but will take up more "
                                     "hard drive space.\nThe existing file is 0Mb.\nThe new file is expected to be about 1Mb.\n"
                                     "Do you want to continue ?");
    EXPECT_TRUE (prompts.progressTitles.isEmpty());
    EXPECT_TRUE (movie.existsAsFile());
    // The size helpers are pinned directly with larger inputs: 52480000 bytes report 51, and a
    // 240.0 input reports 571.
    EXPECT_EQ (SongFileMaintenance::existingMegabytes (52480000), 51);
    EXPECT_EQ (SongFileMaintenance::expectedWavMegabytes (240.0), 571);
}

TEST_F (SongFileMaintenanceTest, CancelLeavesTheOldFilesAsTheyWereAndNoWavFile)
{
    putInSetListAndSelect();
    const auto oldMovie = bytesOf (movie), oldMetadata = bytesOf (metadata);
    // The scripted prompts raise cancel when the work reports this status, so the conversion stops
    // partway.
    prompts.cancelOnStatus = "Converting song...";
    maintenance.convertSong (lib.getSetListModel());

    EXPECT_EQ (prompts.alerts, juce::StringArray ({ "Song download did not complete | The conversion process failed or was cancelled" }));
    EXPECT_EQ (bytesOf (movie), oldMovie);
    EXPECT_EQ (bytesOf (metadata), oldMetadata);
    EXPECT_FALSE (wavMovie().exists());
    EXPECT_FALSE (wavMetadata().exists());
    // No file with the new _0401 code, finished or partial, may remain in the songs folder.
    EXPECT_TRUE (songs.findChildFiles (juce::File::findFiles, false, "*_0401*").isEmpty());
}

TEST_F (SongFileMaintenanceTest, TheRowMenuConversionKeepsTheAacFilesAndAsksNothing)
{
    putInSetListAndSelect();
    // Converting from a row menu by index asks nothing, keeps the AAC files and appends the WAV
    // song as the last row instead of replacing row 1.
    maintenance.convertFromRowMenu (1);

    EXPECT_TRUE (prompts.questions.isEmpty());
    EXPECT_EQ (prompts.alerts, juce::StringArray ({ "Song converted to WAV format | The song can now be added to the playlist" }));
    EXPECT_TRUE (metadata.existsAsFile());
    EXPECT_TRUE (movie.existsAsFile());
    EXPECT_TRUE (wavMovie().existsAsFile());
    EXPECT_EQ (lib.getSetListModel().getRecord (lib.getSetListModel().getLastRowIndex()).songPath, wavMetadata().getFullPathName());
}

TEST_F (SongFileMaintenanceTest, SongsWhoseNamesCouldHarmOtherFilesAreLeftAlone)
{
    // Deleting needs a plain ".qzm" or ".mov" movie name (".mov" from imports of uncompressed stems);
    // converting also needs "_0301" in both names and a ".qzm" movie.
    struct Case { juce::String metadataName, movieName, alert; bool deletable; };
    // A file beside the songs folder, which the first case's ../ movie path points at; it must
    // survive every case unchanged.
    const auto victim = songs.getParentDirectory().getChildFile ("victim.qzm");
    victim.replaceWithText ("not a song");
    const Case cases[] = {
        { "song_sqzm0091_0301.js", "../victim.qzm", "The song file name is not valid !", false },
        { "song_sqzm0092.js", "sqzm0092.qzm", "This song cannot be converted to Wav !", true },
        { "song_sqzm0093_0301.js", "sqzm0093.qzm", "This song cannot be converted to Wav !", true },
        { "song_sqzm0094_0101.js", "blue_night_sqzm0094_0101.mov", "This song cannot be converted to Wav !", true },
        { "song_sqzm0097_0301.js", "sqzm0097_0301.mov", "This song cannot be converted to Wav !", true },
        { "song_sqzm0098_0301.js", "sqzm0098_0301.exe", "The song file name is not valid !", false },
    };

    for (auto& c : cases)
    {
        const auto file = songs.getChildFile (c.metadataName);
        file.replaceWithText ("songlib.mixes.push({\n'mix': 'A',\n'url':\"songs/" + c.movieName + "\",\n'len': 100,\n});\n");
        // A movie copy is made only for names inside the songs folder, so the ../ case gets none.
        if (! c.movieName.contains ("/"))
            movie.copyFileTo (songs.getChildFile (c.movieName));
        lib.getSetList().clearList();
        lib.getSetList().addSong (file.getFullPathName());
        lib.getSetList().selectRow (0);
        const auto before = songs.findChildFiles (juce::File::findFiles, false);

        prompts.alerts.clear();
        maintenance.convertSong (lib.getSetListModel());
        EXPECT_EQ (prompts.alerts, juce::StringArray ({ "Something is wrong | " + c.alert })) << c.metadataName;
        // A refused conversion shows one alert and leaves the number of files in the songs folder
        // as it was.
        EXPECT_EQ (songs.findChildFiles (juce::File::findFiles, false).size(), before.size()) << c.metadataName;

        // Answer 1 confirms deletion. Only cases marked deletable lose both files; the others keep
        // theirs.
        prompts.answers = { 1 };
        maintenance.deleteSongFiles (setList, 0);
        EXPECT_EQ (file.existsAsFile(), ! c.deletable) << c.metadataName;
        EXPECT_EQ (songs.getChildFile (c.movieName).existsAsFile(), ! c.deletable) << c.metadataName;
    }
    EXPECT_EQ (victim.loadFileAsString(), "not a song");
    EXPECT_TRUE (prompts.progressTitles.isEmpty());
}

TEST_F (SongFileMaintenanceTest, AlreadyConvertedOrMissingFilesGiveTheirBoxes)
{
    const auto converted = writeSong (songs, { "sqzm0095_0401", "Done", "Band", "100", true });
    const auto noMovie = writeSong (songs, { "sqzm0096_0301", "Gone", "Band", "100", false });
    // A song already carrying the _0401 code and a song without a movie each get their own alert;
    // afterwards, with an empty set list, nothing is selected.
    const std::pair<juce::File, juce::String> cases[] = {
        { converted, "This song has alread been converted to Wav ! | " },
        { noMovie, "Something is wrong | The song file is missing !" },
    };
    for (auto& [file, alert] : cases)
    {
        lib.getSetList().clearList();
        lib.getSetList().addSong (file.getFullPathName());
        lib.getSetList().selectRow (0);
        prompts.alerts.clear();
        maintenance.convertSong (lib.getSetListModel());
        EXPECT_EQ (prompts.alerts, juce::StringArray ({ alert }));
    }

    lib.getSetList().clearList();
    prompts.alerts.clear();
    maintenance.convertSong (lib.getSetListModel());
    EXPECT_EQ (prompts.alerts, juce::StringArray ({ "Please select a song to convert | " }));
}

TEST_F (SongFileMaintenanceTest, DeleteParksTheMovieUntilTheNextStart)
{
    putInSetListAndSelect();
    prompts.answers = { 1 };
    // Confirmed deletion removes the metadata and moves the movie to a tmpsong_*.tmp name instead
    // of deleting it; that name holds 32 characters between the prefix and the extension.
    maintenance.deleteSongFiles (setList, 1);

    EXPECT_FALSE (metadata.exists());
    EXPECT_FALSE (movie.exists());
    const auto parked = songs.findChildFiles (juce::File::findFiles, false, "tmpsong_*.tmp");
    ASSERT_EQ (parked.size(), 1);
    EXPECT_EQ (parked[0].getFileName().length(), juce::String ("tmpsong_.tmp").length() + 32);
    // The deleted song's row leaves the set list, so only the other song remains.
    EXPECT_EQ (lib.getSetListModel().getNumRecords(), 1);

    // The next start's cleanup removes the parked movie.
    StartupFiles::deleteTemporaryFiles (songs);
    EXPECT_TRUE (songs.findChildFiles (juce::File::findFiles, false, "tmp*.tmp").isEmpty());
}

/** Makes a file undeletable, even for root, while it lives (the file system's immutable flag). */
struct UndeletableFile
{
    // Sets the flag on construction and clears it on destruction, so the temporary folders can be
    // removed after the test.
    explicit UndeletableFile (juce::File f) : file (std::move (f)) { setImmutable (true); }
    ~UndeletableFile() { setImmutable (false); }

    /** False where the file system or the user cannot set the flag. */
    bool holds() const { return juce::FileOutputStream (file).failedToOpen(); }

    // Runs chattr and waits up to 5 s. If chattr cannot be started nothing happens, and holds()
    // then reports false.
    void setImmutable (bool on) const
    {
        juce::ChildProcess chattr;
        if (chattr.start (juce::StringArray { "chattr", on ? "+i" : "-i", file.getFullPathName() }))
            chattr.waitForProcessToFinish (5000);
    }

    juce::File file;
};

TEST_F (SongFileMaintenanceTest, AMetadataFileThatCannotBeDeletedPutsTheMovieBack)
{
    putInSetListAndSelect();
    const auto movieBytes = bytesOf (movie);
    // The metadata is made undeletable, so deletion fails only after the movie has been parked.
    UndeletableFile stuck (metadata);
    if (! stuck.holds())
        GTEST_SKIP() << "this file system cannot make a file undeletable";

    prompts.answers = { 1 };
    maintenance.deleteSongFiles (setList, 1);

    EXPECT_EQ (prompts.alerts, juce::StringArray ({ "Cannot delete song file. | Please remove song from the playlist, restart the "
                                                    "player and then delete the song file in the Library" }));
    EXPECT_TRUE (metadata.existsAsFile());
    EXPECT_EQ (bytesOf (movie), movieBytes);   // back under its own name, whole
    // No parked copy may remain once the movie is moved back.
    EXPECT_TRUE (songs.findChildFiles (juce::File::findFiles, false, "tmpsong_*.tmp").isEmpty());
    EXPECT_EQ (lib.getSetListModel().getNumRecords(), 2);
}

TEST_F (SongFileMaintenanceTest, AMovieThatCannotBePutBackKeepsANameTheNextStartLeavesAlone)
{
    putInSetListAndSelect();
    const auto movieBytes = bytesOf (movie);
    UndeletableFile stuck (metadata);
    if (! stuck.holds())
        GTEST_SKIP() << "this file system cannot make a file undeletable";
    // Keeps the real mover and wraps it, refusing only moves back to the movie's own name, so
    // parking works but restoring fails.
    const auto moveFile = maintenance.moveFile;
    maintenance.moveFile = [this, moveFile] (const juce::File& from, const juce::File& to)
    {
        return to != movie && moveFile (from, to);   // the way back is blocked
    };

    prompts.answers = { 1 };
    maintenance.deleteSongFiles (setList, 1);
    EXPECT_EQ (prompts.alerts.size(), 1);
    EXPECT_TRUE (metadata.existsAsFile());

    // After the next start's cleanup, exactly one file must still hold the movie's bytes, so the
    // name the movie kept must not be one the cleanup deletes.
    StartupFiles::deleteTemporaryFiles (songs);
    int copies = 0;
    for (auto& file : songs.findChildFiles (juce::File::findFiles, false))
        copies += bytesOf (file) == movieBytes ? 1 : 0;
    EXPECT_EQ (copies, 1) << "the movie did not survive the next start";
}

TEST_F (SongFileMaintenanceTest, WavTriesToDeleteEachOldFile)
{
    putInSetListAndSelect();
    UndeletableFile stuck (metadata);
    if (! stuck.holds())
        GTEST_SKIP() << "this file system cannot make a file undeletable";

    // The undeletable metadata does not stop the conversion from deleting the old movie, and the
    // success alert still shows.
    maintenance.convertSong (lib.getSetListModel());
    EXPECT_EQ (prompts.alerts, juce::StringArray ({ "Song has been converted to WAV format | " }));
    EXPECT_TRUE (metadata.existsAsFile());
    EXPECT_FALSE (movie.exists());
    EXPECT_TRUE (wavMovie().existsAsFile());
}

TEST_F (SongFileMaintenanceTest, UsersAboveLevelTwoMayRemoveASongFromTheSongList)
{
    putInSetListAndSelect();
    juce::StringArray removed;
    maintenance.onRemoveFromSongList = [&removed] (const juce::String& id) { removed.add (id); };

    // Pairs of user level and the number of buttons expected: levels 1 and 2 get two buttons, 3
    // and above get a third.
    const std::pair<int, int> levels[] = { { 1, 2 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 99, 3 } };
    for (auto& [level, buttonCount] : levels)
    {
        userState().gUserLevel = level;
        // Answer 0 each round deletes nothing, as the metadata still existing afterwards shows.
        prompts.answers = { 0 };
        maintenance.deleteSongFiles (setList, 1);
        EXPECT_EQ ((int) prompts.buttonsAsked.back().size(), buttonCount) << level;
    }
    EXPECT_EQ (prompts.buttonsAsked.back()[2].text, "delete song and remove from song list");
    EXPECT_TRUE (metadata.existsAsFile());

    // Answer 2 picks the third button: the files are deleted and onRemoveFromSongList receives the
    // song id.
    prompts.answers = { 2 };
    maintenance.deleteSongFiles (setList, 1);
    EXPECT_EQ (removed, juce::StringArray ({ songId }));
    EXPECT_FALSE (metadata.exists());
}

TEST (SongFileMaintenanceText, TheWavTextCarriesTheNewCodesAndTitle)
{
    // Every _0301 code becomes _0401, including inside other file names such as the tab, and the
    // mix title gets (WAV) appended. Text with neither a title nor a code comes back unchanged.
    const juce::String text = "'mix': 'Blue Night',\n'url':\"songs/sqzm0089_0301.qzm\",\n'songId': 'sqzm0089_0301',\n'tab':'x_0301.pdf',\n";
    EXPECT_EQ (SongFileMaintenance::rewriteForWav (text),
               "'mix': 'Blue Night (WAV)',\n'url':\"songs/sqzm0089_0401.qzm\",\n'songId': 'sqzm0089_0401',\n'tab':'x_0401.pdf',\n");
    EXPECT_EQ (SongFileMaintenance::rewriteForWav ("no title here"), "no title here");
}
