/*
 * Tests the song upload service against a bucket server that the tests run and can stop. SetUp
 * seeds the live list with an old song and a stale entry for songId, and gives the test list "[]".
 * Most tests then write a random movie into the songs folder and run upload, publish or remove
 * through a fresh service built from recorded prompts and a runner that works on the calling
 * thread. Checks cover bucket contents, the local list copies, prompts, cancel, time-outs, a full
 * disk, secret masking and the refusal of bad input before any work starts.
 */
#include "FullDisk.h"
#include "LocalS3Bucket.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "support/TestHome.h"
#include "base/AppFolders.h"
#include "base/PlayerLog.h"
#include "base/SongJournal.h"
#include "online/RemoteSongList.h"
#include "online/SongUploadService.h"
#include <thread>

namespace
{
    // Builds one list entry whose url follows the songId, so entry("sqzm0089_0301", "Old Song")
    // points at "songs/sqzm0089_0301.qzm"; the returned var holds the DynamicObject by reference
    // count.
    juce::var entry (const juce::String& songId, const juce::String& title)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("songId", songId);
        object->setProperty ("mix", title);
        object->setProperty ("url", "songs/" + songId + ".qzm");
        return juce::var (object);
    }

    // Serialises the entries as one JSON array, the form the bucket's list files take in these
    // tests.
    juce::String listOf (std::initializer_list<juce::var> entries)
    {
        return juce::JSON::toString (juce::var (juce::Array<juce::var> (entries)));
    }

    // Builds the song's metadata script; the title sits in single quotes, which is what the
    // duplicate-song question later quotes back as "'mix': 'Stale Copy',".
    juce::String metadataText (const juce::String& songId, const juce::String& title)
    {
        return "songlib.mixes.push({\n'mix': '" + title + "',\n'url':\"songs/" + songId + ".qzm\",\n'len': 200,\n"
               "'songId': '" + songId + "',\n'dlen': '00:00'\n\n});\n";
    }

    // Gives a StringArray that compares directly with the result of songIdsIn.
    juce::StringArray idList (std::initializer_list<juce::String> ids)
    {
        juce::StringArray list;
        for (auto& id : ids)
            list.add (id);
        return list;
    }

    /** Song IDs of a list in the bucket, in order. */
    juce::StringArray songIdsIn (const juce::String& listText)
    {
        juce::StringArray ids;
        // An empty optional, for text that does not parse as a list, leaves ids empty, so a broken
        // list fails the comparison instead of crashing the test.
        auto list = SongUploadService::parseList (listText);
        if (list.has_value())
            for (auto& e : *list)
                ids.add (e.getProperty ("songId", {}).toString());
        return ids;
    }

    /** Runs the work on the calling thread; a test may press "Cancel" before it starts or while it runs. */
    struct DirectRunner
    {
        // When set, the cancel flag is already true before the work begins.
        bool cancelFirst = false;
        // A value of 0 or more starts a thread that raises the flag after that many milliseconds;
        // -1 starts none.
        int cancelAfterMs = -1;
        // Records each window title the service asks for; an empty array proves that no work was
        // ever started.
        juce::StringArray titles;

        SongUploadService::ProgressRunner runner()
        {
            // Captures this, so the runner is only valid while this DirectRunner lives; as a
            // fixture member it outlives every service that a test builds.
            return [this] (const juce::String& title, const WorkProgressWindow::Work& work)
            {
                titles.add (title);
                // A fresh flag for each run, so one run's cancel never leaks into the next.
                std::atomic<bool> cancel { cancelFirst };
                std::thread canceller;
                if (cancelAfterMs >= 0)
                    canceller = std::thread ([this, &cancel] { juce::Thread::sleep (cancelAfterMs); cancel = true; });
                // Status and progress reports are dropped; only the cancel flag reaches the work.
                WorkControl control { cancel, [] (const juce::String&) {}, [] (double) {} };
                const bool done = work (control);
                // The canceller refers to the local flag, so it must be joined before the flag
                // goes out of scope; a joinable std::thread destroyed unjoined would also end the
                // program. If the work finishes early, this still waits out the rest of the delay.
                if (canceller.joinable())
                    canceller.join();
                return done;
            };
        }
    };
}

// Each test gets its own bucket, prompts, runner and songs folder; members are built in
// declaration order, so songs is read after home and bucket exist.
class SongUpload : public ::testing::Test
{
protected:
    OnlineTestState state;
    TestHome home;
    LocalS3Bucket bucket;
    RecordingPrompts prompts;
    DirectRunner direct;
    juce::File songs = AppFolders::getSongsFolder();
    // An ID of the form that isValidSongId accepts, as shown by the pattern cases further down.
    const juce::String songId { "sqzm0150_0301" };

    void SetUp() override
    {
        // A fatal failure in SetUp stops the test body from running, so no test talks to a bucket
        // that is down.
        ASSERT_TRUE (bucket.isRunning());
        songs.createDirectory();
        // The stale entry for songId lets uploads prove that they replace an entry rather than add
        // a second one, while the old song must survive.
        ASSERT_TRUE (bucket.putText (RemoteSongList::liveListFilename, listOf ({ entry ("sqzm0089_0301", "Old Song"), entry (songId, "Stale Copy") })));
        ASSERT_TRUE (bucket.putText (RemoteSongList::testListFilename, "[]"));
    }

    // Builds a new tool and service on every call, so per-test changes to the bucket configuration
    // are picked up; the time-out goes into the tool settings.
    SongUploadService service (int timeoutMs = 20000)
    {
        return SongUploadService (prompts, S3UploadTool (bucket.toolSettings (timeoutMs)), direct.runner());
    }

    // Seed 7 makes the bytes the same on every run; the file is named <songId>.qzm in the songs
    // folder, as after an import.
    juce::File importedMovie (int bytes = 300000)
    {
        juce::MemoryBlock block ((size_t) bytes);
        juce::Random (7).fillBitsRandomly (block.getData(), block.getSize());
        auto movie = songs.getChildFile (songId + ".qzm");
        movie.replaceWithData (block.getData(), block.getSize());
        return movie;
    }

    SongUploadService::Outcome uploadImported()
    {
        // True marks the import as just done; tests that check whether the flag changes keep their
        // own variable instead.
        bool pending = true;
        return service().uploadImportedSong (pending, songId, metadataText (songId, "New Song"), entry (songId, "New Song"));
    }
};

// After the upload, the movie and metadata in the bucket must match the local ones byte for byte,
// and songId appears once in the live list, carrying the new title. The local copy of the live
// list must equal the bucket's, and the only question asked is the live-list warning.
TEST_F (SongUpload, PutsByteIdenticalFilesAndTheEntryOnceInTheLiveList)
{
    const auto movie = importedMovie();
    ASSERT_EQ (uploadImported(), SongUploadService::Outcome::uploaded);

    juce::MemoryBlock local;
    movie.loadFileAsData (local);
    // read gives an empty optional for a missing object, so this equality also proves that the
    // movie exists.
    EXPECT_EQ (bucket.read (movie.getFileName()), std::optional<juce::MemoryBlock> (local));
    EXPECT_EQ (bucket.readText ("song_" + songId + ".js"), metadataText (songId, "New Song"));

    const auto live = bucket.readText (RemoteSongList::liveListFilename);
    EXPECT_EQ (songIdsIn (live), idList ({ "sqzm0089_0301", songId }));
    EXPECT_TRUE (live.contains ("New Song"));
    EXPECT_FALSE (live.contains ("Stale Copy"));
    EXPECT_EQ (songs.getChildFile (RemoteSongList::liveListFilename).loadFileAsString(), live);
    EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "song uploaded !" }));
    EXPECT_EQ (prompts.questions, juce::StringArray ({ "This will update the live song list !" }));
}

// Existing metadata for songId in the bucket raises the "Song already exists" question, which
// quotes the old mix line. Answering Cancel returns declined, clears pending and uploads neither
// the movie nor a list.
TEST_F (SongUpload, AsksWhenTheSongIsAlreadyInTheBucketAndStopsOnCancel)
{
    importedMovie();
    ASSERT_TRUE (bucket.putText ("song_" + songId + ".js", metadataText (songId, "Stale Copy")));
    prompts.answerOk = false;
    bool pending = true;

    EXPECT_EQ (service().uploadImportedSong (pending, songId, metadataText (songId, "New Song"), entry (songId, "New Song")),
               SongUploadService::Outcome::declined);
    ASSERT_EQ (prompts.questions.size(), 1);
    EXPECT_TRUE (prompts.questions[0].startsWith ("Song already exists !\nmixLine = 'mix': 'Stale Copy',"));
    EXPECT_FALSE (pending);
    EXPECT_FALSE (bucket.read (songId + ".qzm").has_value());
    EXPECT_TRUE (bucket.readText (RemoteSongList::liveListFilename).contains ("Stale Copy"));
}

// With no pending import the service refuses at once, and titles stays empty because the runner is
// never called.
TEST_F (SongUpload, WithoutAPendingImportNothingIsUploaded)
{
    importedMovie();
    bool pending = false;
    EXPECT_EQ (service().uploadImportedSong (pending, songId, metadataText (songId, "New Song"), entry (songId, "New Song")),
               SongUploadService::Outcome::refused);
    EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "Sorry - you can only upload a song to S3 just after you have imported it" }));
    EXPECT_TRUE (direct.titles.isEmpty());
}

TEST_F (SongUpload, OnTheTestListNoLiveQuestionAndOnlyTheTestListChanges)
{
    importedMovie();
    // Points the global selection at the test list; the upload must then skip the live-list
    // question and leave the live list alone.
    remoteSongListState().gSelectedSongListPath = RemoteSongList::testSongListPath();
    ASSERT_EQ (uploadImported(), SongUploadService::Outcome::uploaded);

    EXPECT_TRUE (prompts.questions.isEmpty());
    EXPECT_EQ (songIdsIn (bucket.readText (RemoteSongList::testListFilename)), idList ({ songId }));
    EXPECT_TRUE (bucket.readText (RemoteSongList::liveListFilename).contains ("Stale Copy"));
}

// Worked merge: live [0089, songId "Stale Copy"] plus test [songId "First Take", 0151, songId "New
// Song"] keeps the last entry per ID at its last position, giving [0089, 0151, songId "New Song"].
// The test list is then reset to "[]" both in the bucket and in the local copy, so a second
// publish finds nothing and changes nothing.
TEST_F (SongUpload, PublishingTwiceLeavesEachSongOnceAndAnEmptyTestList)
{
    ASSERT_TRUE (bucket.putText (RemoteSongList::testListFilename,
                                 listOf ({ entry (songId, "First Take"), entry ("sqzm0151_0301", "Other"), entry (songId, "New Song") })));

    ASSERT_EQ (service().publishNewSongs(), SongUploadService::Outcome::uploaded);
    const auto live = bucket.readText (RemoteSongList::liveListFilename);
    EXPECT_EQ (songIdsIn (live), idList ({ "sqzm0089_0301", "sqzm0151_0301", songId }));
    EXPECT_TRUE (live.contains ("New Song"));
    EXPECT_EQ (bucket.readText (RemoteSongList::testListFilename), "[]");
    EXPECT_EQ (songs.getChildFile (RemoteSongList::testListFilename).loadFileAsString(), "[]");

    prompts.alerts.clear();
    EXPECT_EQ (service().publishNewSongs(), SongUploadService::Outcome::nothingToUpload);
    EXPECT_EQ (bucket.readText (RemoteSongList::liveListFilename), live);
    EXPECT_EQ (bucket.readText (RemoteSongList::testListFilename), "[]");
    EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "There are no new songs to publish" }));
}

TEST_F (SongUpload, OnAFullDiskNoListReachesTheBucketAndTheFailureIsSaid)
{
    // FullDisk mounts a small file system over the songs folder; without that mount the test is
    // skipped.
    FullDisk disk (songs);
    if (! disk.isMounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    importedMovie();
    ASSERT_TRUE (bucket.putText (RemoteSongList::testListFilename, listOf ({ entry ("sqzm0151_0301", "Waiting") })));
    const auto liveBefore = bucket.readText (RemoteSongList::liveListFilename);
    const auto testBefore = bucket.readText (RemoteSongList::testListFilename);
    disk.fill();

    // Each case builds its own service; alerts are cleared before each run so the title check sees
    // only that run's alert.
    const std::pair<const char*, std::function<SongUploadService::Outcome()>> cases[] = {
        { "publish", [this] { return service().publishNewSongs(); } },
        { "remove", [this] { return service().removeFromSongList ("sqzm0089_0301"); } },
        { "upload", [this] { return uploadImported(); } },
    };
    // On a full disk each of publish, remove and upload must fail, leave both bucket lists as they
    // were and send no movie.
    for (auto& [name, run] : cases)
    {
        prompts.alerts.clear();
        EXPECT_EQ (run(), SongUploadService::Outcome::failed) << name;
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "Song was not uploaded" })) << name;
        EXPECT_EQ (bucket.readText (RemoteSongList::liveListFilename), liveBefore) << name;
        EXPECT_EQ (bucket.readText (RemoteSongList::testListFilename), testBefore) << name;
        EXPECT_FALSE (bucket.read (songId + ".qzm").has_value()) << name;
    }
    // No file matching "tmp*" may be left in the songs folder after the failures.
    EXPECT_TRUE (songs.findChildFiles (juce::File::findFiles, false, "tmp*").isEmpty());
}

// Worked merge: live [0089 "Old Song", songId] plus test [0089 "Remastered"] keeps the last 0089
// entry, giving [songId, 0089 "Remastered"]. The test entry wins and the live-only song stays.
TEST_F (SongUpload, PublishingKeepsEveryLiveSongAndTheTestEntryWins)
{
    ASSERT_TRUE (bucket.putText (RemoteSongList::testListFilename, listOf ({ entry ("sqzm0089_0301", "Remastered") })));
    ASSERT_EQ (service().publishNewSongs(), SongUploadService::Outcome::uploaded);

    const auto live = bucket.readText (RemoteSongList::liveListFilename);
    EXPECT_EQ (songIdsIn (live), idList ({ songId, "sqzm0089_0301" }));
    EXPECT_TRUE (live.contains ("Remastered"));
    EXPECT_FALSE (live.contains ("Old Song"));
}

TEST_F (SongUpload, AMovieOfUncompressedStemsIsUploadedWithItsSong)
{
    // Import options 1 and 2 make a ".mov" movie named after the title, with the "_0101" format code.
    const juce::String movId { "sqzm0152_0101" }, movName { "blue_night_sqzm0152_0101.mov" };
    const auto movie = songs.getChildFile (movName);
    ASSERT_TRUE (movie.replaceWithText ("movie bytes"));
    // The url names the .mov file instead of <id>.qzm, so the service must upload the file that
    // the metadata names.
    const auto text = "songlib.mixes.push({\n'mix': 'Blue Night',\n'url':\"songs/" + movName + "\",\n'songId': '" + movId + "',\n});\n";

    bool pending = true;
    auto songEntry = entry (movId, "Blue Night");
    songEntry.getDynamicObject()->setProperty ("url", "songs/" + movName);
    ASSERT_EQ (service().uploadImportedSong (pending, movId, text, songEntry), SongUploadService::Outcome::uploaded)
        << (prompts.alerts.empty() ? juce::String() : prompts.alerts[0].text);
    EXPECT_EQ (bucket.readText (movName), "movie bytes");
    EXPECT_EQ (bucket.readText ("song_" + movId + ".js"), text);
    EXPECT_TRUE (songIdsIn (bucket.readText (RemoteSongList::liveListFilename)).contains (movId));
}

// The bucket holds metadata for sqzm0150_0301 only. "sqzm0150" and "sqzm0150_0301" count as taken
// and ask one question each, which answerOk false declines. "sqzm0777" and "sqzm0150_0101" count
// as free and ask nothing.
TEST_F (SongUpload, TheImportsCheckFindsTheSongByItsBareIdInEveryFormat)
{
    ASSERT_TRUE (bucket.putText ("song_" + songId + ".js", metadataText (songId, "Stale Copy")));
    prompts.answerOk = false;
    const std::pair<const char*, bool> cases[] = { { "sqzm0150", false }, { "sqzm0150_0301", false },
                                                   { "sqzm0777", true }, { "sqzm0150_0101", true } };
    for (auto& [id, free] : cases)
    {
        prompts.questions.clear();
        EXPECT_EQ (service().confirmSongIdIsFree (id), free) << id;
        EXPECT_EQ (prompts.questions.size(), free ? 0 : 1) << id;
    }
}

// The script's background sleep holds the tool's output open. With a 600000 ms time-out, only the
// cancel after 300 ms can end it, and the whole call must return within 2 s after that.
TEST_F (SongUpload, CancelEndsAHangingToolAndItsHelpersAtOnce)
{
    // A tool whose helper hangs holding the tool's output open, as a stuck connection would.
    const auto tool = bucket.folder().getChildFile ("hanging-tool");
    // Written without header bytes and with "\n" line ends, so the shell sees the "#!" line first.
    tool.replaceWithText ("#!/bin/sh\nsleep 1000 &\nwait\n", false, false, "\n");
    tool.setExecutePermission (true);
    auto settings = bucket.toolSettings (600000);
    settings.toolPath = tool.getFullPathName();
    importedMovie();
    remoteSongListState().gSelectedSongListPath = RemoteSongList::testSongListPath();
    direct.cancelAfterMs = 300;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    bool pending = true;
    EXPECT_EQ (SongUploadService (prompts, S3UploadTool (settings), direct.runner())
                   .uploadImportedSong (pending, songId, metadataText (songId, "New Song"), entry (songId, "New Song")),
               SongUploadService::Outcome::cancelled);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 300 + 2000.0);
    EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "Song was not uploaded" }));
    EXPECT_EQ (bucket.readText (RemoteSongList::testListFilename), "[]");
}

// Both entries for songId go, and the other song stays.
TEST_F (SongUpload, RemovingASongDropsEveryEntryOfItsId)
{
    ASSERT_TRUE (bucket.putText (RemoteSongList::liveListFilename,
                                 listOf ({ entry (songId, "A"), entry ("sqzm0089_0301", "Old Song"), entry (songId, "B") })));
    ASSERT_EQ (service().removeFromSongList (songId), SongUploadService::Outcome::uploaded);
    EXPECT_EQ (songIdsIn (bucket.readText (RemoteSongList::liveListFilename)), juce::StringArray ({ "sqzm0089_0301" }));
}

TEST_F (SongUpload, AWrongKeyFailsWithTheToolsErrorAndSendsNoList)
{
    importedMovie();
    const auto liveBefore = bucket.readText (RemoteSongList::liveListFilename);
    // Swaps the first five characters of the secret for "wrong", so the key is wrong while the
    // real secret can still be searched for in the alert.
    const auto wrongSecret = juce::String ("wrong") + bucket.secret().substring (5);
    bucket.writeConfiguration (wrongSecret);

    bool pending = true;
    EXPECT_EQ (service().uploadImportedSong (pending, songId, metadataText (songId, "New Song"), entry (songId, "New Song")),
               SongUploadService::Outcome::failed);
    // pending stays true after a failure, so the song can still be uploaded again.
    EXPECT_TRUE (pending);

    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].title, "Song was not uploaded");
    EXPECT_TRUE (prompts.alerts[0].text.contains ("SignatureDoesNotMatch")) << prompts.alerts[0].text;
    EXPECT_FALSE (prompts.alerts[0].text.contains (wrongSecret));
    EXPECT_EQ (bucket.readText (RemoteSongList::liveListFilename), liveBefore);
    EXPECT_FALSE (bucket.read (songId + ".qzm").has_value());
    // A failed upload must not leave a local copy of the live list either.
    EXPECT_FALSE (songs.getChildFile (RemoteSongList::liveListFilename).exists());
}

TEST_F (SongUpload, AStoppedServerFailsWithinTheTimeOut)
{
    const auto file = songs.getChildFile ("any.txt");
    file.replaceWithText ("text");
    // With the server stopped, a put with a 2000 ms time-out must report timedOut, not ok, and
    // return within 10 s.
    bucket.stop();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto result = S3UploadTool (bucket.toolSettings (2000)).put (file, "any.txt");
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_FALSE (result.ok);
    EXPECT_TRUE (result.timedOut);
    EXPECT_LT (elapsed, 10000.0);
    EXPECT_TRUE (result.output.contains ("was stopped"));
}

TEST_F (SongUpload, CancelKillsTheToolAndReportsTheCancel)
{
    importedMovie();
    remoteSongListState().gSelectedSongListPath = RemoteSongList::testSongListPath();
    // The flag is raised before the work starts, so the service reports cancelled with one
    // non-modal alert and the test list stays "[]".
    direct.cancelFirst = true;

    EXPECT_EQ (uploadImported(), SongUploadService::Outcome::cancelled);
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_EQ (prompts.alerts[0].text, "The upload was cancelled");
    EXPECT_FALSE (prompts.alerts[0].modal);
    EXPECT_EQ (bucket.readText (RemoteSongList::testListFilename), "[]");

    const auto file = songs.getChildFile ("any.txt");
    file.replaceWithText ("text");
    std::atomic<bool> cancel { true };
    // Calling the tool directly with a raised flag must report cancelled and store nothing.
    const auto result = S3UploadTool (bucket.toolSettings()).put (file, "any.txt", &cancel);
    EXPECT_TRUE (result.cancelled);
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (bucket.read ("any.txt").has_value());
}

TEST_F (SongUpload, TheSecretReachesNoLogJournalSettingsOrArgument)
{
    const auto logs = home.path().getChildFile ("logs");
    PlayerLog::create (logs, juce::Time::getCurrentTime());
    SongJournal::instance().open (songs);
    importedMovie();

    // The first upload succeeds; the changed secret then makes the second one fail, so both
    // success and failure paths are checked for leaks.
    ASSERT_EQ (uploadImported(), SongUploadService::Outcome::uploaded);
    bucket.writeConfiguration (bucket.secret() + "x");
    bool pending = true;
    service().uploadImportedSong (pending, songId, metadataText (songId, "New Song"), entry (songId, "New Song"));
    SongJournal::instance().close();
    PlayerLog::shutdown();

    const auto journal = songs.getChildFile ("songjournal.txt").loadFileAsString();
    const auto command = [this] (const juce::String& file)
    {
        return "put qvtest " + songs.getChildFile (file).getFullPathName() + " /key:**** /secret:**** /acl:public-read /nogui";
    };
    // The journal records the three put commands in order (movie, metadata, live list) with key
    // and secret shown as "****".
    EXPECT_TRUE (journal.contains (" cmd1=" + command (songId + ".qzm") + ", cmd2=" + command ("song_" + songId + ".js")
                                   + ", cmd3=" + command (RemoteSongList::liveListFilename) + "\n")) << journal;
    // Searches every file under the test home, including logs and journal, for the real secret.
    for (auto& file : home.path().findChildFiles (juce::File::findFiles, true))
        EXPECT_FALSE (file.loadFileAsString().contains (bucket.secret())) << file.getFullPathName();
    for (auto& alert : prompts.alerts)
        EXPECT_FALSE (alert.text.contains (bucket.secret()));
    const auto arguments = S3UploadTool (bucket.toolSettings()).putArguments (songs.getChildFile ("x"), "x").joinIntoString (" ");
    EXPECT_FALSE (arguments.contains (bucket.secret()));
}

TEST_F (SongUpload, AConfigurationOthersCanReadIsRefused)
{
    importedMovie();
    ::chmod (bucket.configuration().getFullPathName().toRawUTF8(), 0644);
    // The service refuses before starting any work, and its alert gives a "chmod 600" hint.
    EXPECT_EQ (uploadImported(), SongUploadService::Outcome::refused);
    ASSERT_EQ (prompts.alerts.size(), 1u);
    EXPECT_TRUE (prompts.alerts[0].text.contains ("chmod 600"));
    EXPECT_TRUE (direct.titles.isEmpty());
}

TEST_F (SongUpload, BadSongIdsAndMovieNamesAreRefusedBeforeAnyUpload)
{
    struct Case { juce::String songId, metadata; };
    // Cases: an ID with path parts, an ID with three digits, a url leaving the songs folder, and
    // metadata whose ID differs from the imported song. Each must be refused without the runner
    // being called, and the live list must stay as SetUp wrote it.
    const Case cases[] = {
        { "../../etc_0301", metadataText ("../../etc_0301", "X") },
        { "sqzm015_0301", metadataText ("sqzm015_0301", "X") },
        { songId, "songlib.mixes.push({\n'mix': 'X',\n'url':\"songs/../victim.qzm\",\n});\n" },
        { songId, metadataText ("sqzm0999_0301", "not imported") },
    };
    importedMovie();
    for (auto& c : cases)
    {
        bool pending = true;
        EXPECT_EQ (service().uploadImportedSong (pending, c.songId, c.metadata, entry (c.songId, "X")),
                   SongUploadService::Outcome::refused) << c.songId << " " << c.metadata;
    }
    EXPECT_TRUE (direct.titles.isEmpty());
    EXPECT_EQ (songIdsIn (bucket.readText (RemoteSongList::liveListFilename)), idList ({ "sqzm0089_0301", songId }));
}

TEST (SongUploadLists, SongIdPatternAndListHelpers)
{
    // Valid IDs here are four letters or digits, four digits, "_", then four digits; wrong
    // lengths, a hyphen, path parts, a letter in the last group or an empty string fail.
    const std::pair<const char*, bool> ids[] = { { "sqzm0089_0301", true }, { "ABCD1234_0401", true }, { "sqzm089_0301", false },
                                                 { "sqzm0089_030", false }, { "sqzm0089-0301", false }, { "../zm089_0301", false },
                                                 { "sqzm0089_03a1", false }, { "", false } };
    for (auto& [id, valid] : ids)
        EXPECT_EQ (SongUploadService::isValidSongId (id), valid) << id;

    // parseList accepts only a JSON array: an object or text that is not JSON gives an empty
    // optional, while "[]" parses.
    EXPECT_FALSE (SongUploadService::parseList ("{\"songId\": 1}").has_value());
    EXPECT_FALSE (SongUploadService::parseList ("not json").has_value());
    EXPECT_TRUE (SongUploadService::parseList ("[]").has_value());

    // a, b, a gives [b, a], and the kept a carries mix "3": the last entry per ID is kept, at the
    // position of its last occurrence.
    const auto last = SongUploadService::lastEntryPerSongId ({ entry ("a", "1"), entry ("b", "2"), entry ("a", "3") });
    ASSERT_EQ (last.size(), 2);
    EXPECT_EQ (last[0]["songId"].toString(), "b");
    EXPECT_EQ (last[1]["mix"].toString(), "3");
}

TEST (S3UploadToolMasking, KeysOfTheConfigurationAndEnvironmentAreMasked)
{
    TestHome home;
    const auto config = home.path().getChildFile ("cfg");
    // Spaces around "=" differ on purpose; masking must find both values, while host_base's value
    // stays visible.
    config.replaceWithText ("[default]\naccess_key = AKIDEXAMPLE\nsecret_key= s3cr3tValue\nhost_base = x\n");
    setenv ("AWS_SECRET_ACCESS_KEY", "fromTheEnvironment", 1);
    S3UploadTool tool ({ "/usr/bin/s3cmd", config, "qvtest", 1000 });

    EXPECT_EQ (tool.maskSecrets ("key AKIDEXAMPLE secret s3cr3tValue env fromTheEnvironment host x"),
               "key **** secret **** env **** host x");
    // Unset again so that later tests do not see the variable.
    unsetenv ("AWS_SECRET_ACCESS_KEY");

    // Accepted names use lowercase letters, digits, dots and hyphens; two characters, capitals, a
    // leading hyphen or a slash are refused.
    const std::pair<const char*, bool> buckets[] = { { "qvtest", true }, { "my.bucket-1", true }, { "127", true }, { "ab", false },
                                                     { "Upper", false }, { "-lead", false }, { "a/b", false } };
    for (auto& [name, valid] : buckets)
        EXPECT_EQ (S3UploadTool::isValidBucketName (name), valid) << name;
}
