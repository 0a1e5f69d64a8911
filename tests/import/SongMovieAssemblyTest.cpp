/*
 * Exercises the stem import path end to end: listing WAV files in a folder, reading a file's
 * sample count and rate, building a .qzm song movie from a stem folder, and converting a song's
 * tracks to 16-bit PCM. The helpers write stems whose samples are a known constant level, or
 * sines, so that each track can be recognised after it is decoded. Built songs are reopened
 * through MovieFile. buildSongOfTracks itself goes through makeSongFromCorvelMusicFolder, so the
 * conversion tests rely on song building working first.
 */
#include "../engine/StemFixtures.h"
#include "../support/TestHome.h"
#include "engine/MovieBoxReader.h"
#include "engine/MovieFile.h"
#include "import/SongMovieAssembly.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    // The sample rate of every stem the helpers write, and the divisor for turning sample counts
    // into seconds: 3000 samples / 44100 is about 0.068 s.
    constexpr double rate = 44100.0;

    /** A stem recognisable after decoding: a constant level per file (exact in 16-bit PCM). */
    juce::AudioBuffer<float> levelStem (int level, int numSamples = 3000, int channels = 2)
    {
        // Dividing by 32768 turns an integer 16-bit sample value into a float. Level 100 becomes
        // 100/32768 and comes back unchanged after 16-bit encoding and decoding. The lambda
        // ignores its channel and index, so every sample holds the level.
        return makeSignal (channels, numSamples, [=] (int, int) { return level / 32768.0f; });
    }

    // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void. Callers follow up with their own ASSERT_NE on the result; the error text is
    // printed if opening fails.
    std::unique_ptr<MovieFile> openSong (const juce::File& file)
    {
        juce::String error;
        auto movie = MovieFile::open (file, error);
        EXPECT_NE (movie, nullptr) << error;
        return movie;
    }

    // pcm16 keeps the constant-level stems bit-exact through the round trip. Calls that pass no
    // options get the default codec, which the size test treats as AAC.
    SongAssemblyOptions pcmOptions()
    {
        SongAssemblyOptions options;
        options.codec = SongCodec::pcm16;
        return options;
    }

    /** A song of `count` tracks of different levels, built through the import path. */
    juce::File buildSongOfTracks (const TempFolder& folder, int count, SongCodec codec)
    {
        auto stems = folder.child ("stems");
        // Names run "1 part.wav" to "N part.wav", so their leading numbers fix the track order.
        // Every third stem is mono and the others stereo, and stem i is a 100*i Hz sine, so the
        // tracks differ in both channel count and content.
        for (int i = 1; i <= count; ++i)
            writeWav (stems.getChildFile (juce::String (i) + " part.wav"), sines (i % 3 == 0 ? 1 : 2, 4000, rate, 100.0 * i));
        SongAssemblyOptions options;
        options.codec = codec;
        double length = 0;
        // Returns 0 on success and writes song.qzm into the folder. EXPECT is used because this
        // helper returns a value.
        EXPECT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "song.qzm", 0, length, options), 0);
        return folder.child ("song.qzm");
    }
}

// The expected list is sorted by leading number (01, 02, 05, 10) whatever folder each file sits
// in. Files starting with "._", the .txt file and the file named just "wav" are dropped, while the
// upper-case ".WAV" extension is accepted two folders deep.
TEST (CreateFolderList, FindsWavFilesInSubFoldersInStemOrder)
{
    TempFolder folder;
    for (auto name : { "10 Keys.wav", "02 Bass.wav", "sub/01 Drums.wav", "._02 Bass.wav", "notes.txt",
                       "sub/deeper/05 Vox.WAV", "sub/._01 Drums.wav", "wav" })
        folder.child (name).create();

    auto list = createFolderList (folder.path());
    juce::StringArray expected { folder.child ("sub/01 Drums.wav").getFullPathName(),
                                 folder.child ("02 Bass.wav").getFullPathName(),
                                 folder.child ("sub/deeper/05 Vox.WAV").getFullPathName(),
                                 folder.child ("10 Keys.wav").getFullPathName() };
    EXPECT_EQ (list, expected);
}

TEST (CreateFolderList, AMissingFolderGivesAnEmptyList)
{
    TempFolder folder;
    // A folder that does not exist and an existing but empty folder both give an empty list rather
    // than an error.
    EXPECT_TRUE (createFolderList (folder.child ("gone")).isEmpty());
    EXPECT_TRUE (createFolderList (folder.path()).isEmpty());
}

TEST (GetDuration, GivesSamplesAndTimeScaleOrMinusOne)
{
    TempFolder folder;
    writeWav (folder.child ("a.wav"), sines (2, 66150, rate, 440));
    // b.wav is written as 24-bit at 48 kHz. The check below shows getDuration reports the file's
    // own rate in timeScale, not the 44100 of a.wav.
    writeWav (folder.child ("b.wav"), sines (1, 4800, 48000, 440), { 24, false, 48000 });
    folder.child ("c.wav").replaceWithText ("not audio");

    int timeScale = 0;
    EXPECT_EQ (getDuration (folder.child ("a.wav"), timeScale), 66150);
    EXPECT_EQ (timeScale, 44100);
    EXPECT_EQ (getDuration (folder.child ("b.wav"), timeScale), 4800);
    EXPECT_EQ (timeScale, 48000);
    // Text that is not audio and a missing file both return -1.
    EXPECT_EQ (getDuration (folder.child ("c.wav"), timeScale), -1);
    EXPECT_EQ (getDuration (folder.child ("missing.wav"), timeScale), -1);
}

TEST (MakeSong, TracksFollowFileNameOrderAndAreNamedByFullPath)
{
    TestHome home;
    TempFolder folder;
    auto stems = folder.child ("stems");
    // Files are written in reverse order, each at its own level, so both the track order and the
    // content of each track can be checked.
    const std::pair<const char*, int> files[] { { "10 Keys.wav", 300 }, { "02 Bass.wav", 200 }, { "01 Drums.wav", 100 } };
    for (auto& [name, level] : files)
        writeWav (stems.getChildFile (name), levelStem (level));

    double length = 0;
    ASSERT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "song_x_0401.qzm", 0, length, pcmOptions()), 0);
    // The reported length is in seconds: 3000 samples / 44100 Hz.
    EXPECT_NEAR (length, 3000 / rate, 1e-9);

    auto movie = openSong (folder.child ("song_x_0401.qzm"));
    ASSERT_NE (movie, nullptr);
    auto& tracks = movie->getInfo().tracks;
    ASSERT_EQ (tracks.size(), 3u);

    const std::pair<const char*, int> expected[] { { "01 Drums.wav", 100 }, { "02 Bass.wav", 200 }, { "10 Keys.wav", 300 } };
    for (int i = 0; i < 3; ++i)
    {
        // Each track is named by its stem's full path, not just its file name.
        EXPECT_EQ (tracks[(size_t) i].name, stems.getChildFile (expected[i].first).getFullPathName());
        // decodeTrack counts tracks from 1, hence i + 1. Sample 1500 lies in the middle of the
        // 3000-sample stem, and the exact float equality holds only because the song was built as
        // pcm16.
        auto decoded = decodeTrack (*movie, i + 1);
        EXPECT_EQ (decoded.getSample (0, 1500), expected[i].second / 32768.0f) << expected[i].first;
    }
}

TEST (MakeSong, AnUnreadableWavIsLeftOut)
{
    TestHome home;
    TempFolder folder;
    auto stems = folder.child ("stems");
    writeWav (stems.getChildFile ("1 a.wav"), levelStem (100));
    // A file that starts like a RIFF header but is not audio, and a zero-byte WAV, are both
    // skipped. The two readable stems keep their relative order in the song.
    stems.getChildFile ("2 broken.wav").replaceWithText ("RIFF....WAVE but not really");
    writeWav (stems.getChildFile ("3 c.wav"), levelStem (300));
    stems.getChildFile ("4 empty.wav").create();

    double length = 0;
    ASSERT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "s.qzm", 0, length, pcmOptions()), 0);
    auto movie = openSong (folder.child ("s.qzm"));
    ASSERT_NE (movie, nullptr);
    ASSERT_EQ (movie->getInfo().tracks.size(), 2u);
    EXPECT_TRUE (movie->getInfo().tracks[0].name.endsWith ("1 a.wav"));
    EXPECT_TRUE (movie->getInfo().tracks[1].name.endsWith ("3 c.wav"));
}

TEST (MakeSong, NothingToBuildFailsAndWritesNothing)
{
    TestHome home;
    TempFolder folder;
    auto onlyBad = folder.child ("bad");
    onlyBad.getChildFile ("1.wav").replaceWithText ("nope");
    auto noWav = folder.child ("nowav");
    noWav.getChildFile ("readme.txt").replaceWithText ("hi");

    struct Case { const char* label; juce::File stems; juce::String movieName; };
    writeWav (folder.child ("good/1 a.wav"), levelStem (1));
    const Case cases[] {
        { "missing folder", folder.child ("missing"), "a.qzm" },
        { "no WAV file", noWav, "b.qzm" },
        { "only unreadable WAVs", onlyBad, "c.qzm" },
        { "a name that leaves the songs folder", folder.child ("good"), "../escape.qzm" },
        { "a name with a folder", folder.child ("good"), "sub/x.qzm" },
    };

    for (auto& c : cases)
    {
        // length starts at 99 so that the check below shows a failed call sets it to 0 rather than
        // leaving it untouched.
        double length = 99;
        juce::String reason;
        SongAssemblyOptions options;
        options.failureReason = &reason;
        // Every case must return -1, fill in failureReason and write no song. Movie names that
        // climb out of the songs folder with ".." or name a subfolder are refused, even though the
        // stem folder is valid.
        EXPECT_EQ (makeSongFromCorvelMusicFolder (c.stems, {}, folder.path(), c.movieName, 0, length, options), -1) << c.label;
        EXPECT_TRUE (reason.isNotEmpty()) << c.label;
        EXPECT_EQ (length, 0.0) << c.label;
        EXPECT_FALSE (folder.child (c.movieName).exists()) << c.label;
    }
    // Also checks the folder above the test folder, where "../escape.qzm" would have landed.
    EXPECT_FALSE (folder.path().getParentDirectory().getChildFile ("escape.qzm").exists());
}

TEST (MakeSong, AnExistingSongIsReplaced)
{
    TestHome home;
    TempFolder folder;
    auto stems = folder.child ("stems");
    writeWav (stems.getChildFile ("1 a.wav"), levelStem (100));
    double length = 0;
    ASSERT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "s.qzm", 0, length, pcmOptions()), 0);

    writeWav (stems.getChildFile ("2 b.wav"), levelStem (200, 5000));
    // Building again under the same name replaces the song. The new song has two tracks, and its
    // length follows the longer 5000-sample stem: 5000 / 44100 s.
    ASSERT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "s.qzm", 0, length, pcmOptions()), 0);
    auto movie = openSong (folder.child ("s.qzm"));
    ASSERT_NE (movie, nullptr);
    EXPECT_EQ (movie->getInfo().tracks.size(), 2u);
    EXPECT_NEAR (length, 5000 / rate, 1e-9);
}

TEST (MakeSong, AacSongsAreAacAndPcmSongsArePcm)
{
    TempFolder folder;
    auto stems = folder.child ("stems");
    writeWav (stems.getChildFile ("1 a.wav"), sines (2, 44100, rate, 440));

    double length = 0;
    // No options are passed, so the default codec is used.
    ASSERT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "aac.qzm", 0, length), 0);
    ASSERT_EQ (makeSongFromCorvelMusicFolder (stems, {}, folder.path(), "pcm.qzm", 0, length, pcmOptions()), 0);

    // 256 kb/s for a second of stereo is about 32 kB; 16-bit PCM is 176 kB.
    EXPECT_LT (folder.child ("aac.qzm").getSize(), 60000);
    // 176400 bytes is 44100 samples × 2 channels × 2 bytes, the raw PCM payload alone, so a 16-bit
    // song must be larger than this.
    EXPECT_GT (folder.child ("pcm.qzm").getSize(), 176400);
}

TEST (ConvertSongToWav, NineAacTracksBecomeNinePcmTracksNamedInOrder)
{
    TestHome home;
    TempFolder folder;
    auto source = buildSongOfTracks (folder, 9, SongCodec::aac);
    auto destination = folder.child ("song_0401.qzm");
    // Conversion returns 0 and writes a new song. The tracks are renamed tr_1 to tr_9 in order,
    // keep their channel counts, and keep the stems' 4000 samples.
    ASSERT_EQ (convertSongToWav (source, destination), 0);

    auto aac = openSong (source);
    auto pcm = openSong (destination);
    ASSERT_NE (pcm, nullptr);
    ASSERT_EQ (pcm->getInfo().tracks.size(), 9u);

    for (int i = 1; i <= 9; ++i)
    {
        auto& track = pcm->getInfo().tracks[(size_t) i - 1];
        EXPECT_EQ (track.name, "tr_" + juce::String (i));
        EXPECT_EQ (track.numChannels, aac->getInfo().tracks[(size_t) i - 1].numChannels);
        EXPECT_EQ (track.numSamples, 4000);
        // The PCM track holds the AAC track's decoded samples, rounded to 16 bits (ties either way).
        EXPECT_LE (maxDifference (quantisedTo16Bit (decodeTrack (*aac, i)), decodeTrack (*pcm, i)), 1.0f / 32768) << "track " << i;
    }

    MovieBoxInfo boxes;
    juce::String error;
    // MovieBoxReader reads the written container directly, to check that every track of the
    // converted song is marked enabled.
    ASSERT_TRUE (MovieBoxReader::read (destination, boxes, error));
    for (auto& t : boxes.tracks)
        EXPECT_TRUE (t.isEnabled());
}

TEST (ConvertSongToWav, OnlyTheFirstFourteenTracksAreCarriedOver)
{
    TestHome home;
    TempFolder folder;
    auto source = buildSongOfTracks (folder, 16, SongCodec::pcm16);
    ASSERT_EQ (convertSongToWav (source, folder.child ("out.qzm")), 0);
    auto movie = openSong (folder.child ("out.qzm"));
    ASSERT_NE (movie, nullptr);
    // A 16-track source yields 14 tracks; the last one carried over is named tr_14.
    ASSERT_EQ (movie->getInfo().tracks.size(), 14u);
    EXPECT_EQ (movie->getInfo().tracks.back().name, "tr_14");
}

TEST (ConvertSongToWav, ConvertingASongOntoItselfWorks)
{
    TestHome home;
    TempFolder folder;
    auto song = buildSongOfTracks (folder, 2, SongCodec::aac);
    // The source and destination are the same file. The result must still open and carry the new
    // track names.
    ASSERT_EQ (convertSongToWav (song, song), 0);
    auto movie = openSong (song);
    ASSERT_NE (movie, nullptr);
    EXPECT_EQ (movie->getInfo().tracks[0].name, "tr_1");
}

TEST (ConvertSongToWav, FailuresReturnTheirCodesAndLeaveNoFile)
{
    TestHome home;
    TempFolder folder;
    auto song = buildSongOfTracks (folder, 2, SongCodec::aac);
    folder.child ("text.qzm").replaceWithText ("not a movie");

    juce::String reason;
    // A missing source returns -1, and the reason names the missing file.
    EXPECT_EQ (convertSongToWav (folder.child ("missing.qzm"), folder.child ("a.qzm"), {}, &reason), -1);
    EXPECT_TRUE (reason.contains ("missing.qzm"));
    EXPECT_EQ (convertSongToWav (folder.child ("text.qzm"), folder.child ("b.qzm")), -1);
    // A destination in a folder that does not exist returns -99, distinct from the -1 given for a
    // bad source.
    EXPECT_EQ (convertSongToWav (song, folder.child ("no/such/folder/c.qzm")), -99);
    // Only a.qzm and b.qzm are checked, since c.qzm's folder does not exist.
    for (auto name : { "a.qzm", "b.qzm" })
        EXPECT_FALSE (folder.child (name).exists());
}
