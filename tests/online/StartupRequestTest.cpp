/*
 * Checks how startup fetches, keeps and publishes the song list when a local song service answers
 * well, badly or not at all. SetUp serves a two-song list, and each test injects a per-file fault
 * with setFault before calling RemoteSongList::fetchSongList, SyncSongLists or
 * OnlineStartup::checkConnectionAndFetchSongList. The tests then inspect the local copy file, the
 * list held in memory, the recorded prompts and any requested exit code. Tests that need an
 * existing local copy call fetchOnce first. The fixture holds a ScopedNetworkTimeout of 2000 for
 * each test's whole run, so stall faults are cut off by it.
 */
#include <gtest/gtest.h>
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "support/TestHome.h"
#include "online/DeploymentConfig.h"
#include "online/OnlineStartup.h"
#include "online/RemoteSongList.h"

namespace
{
    // Builds the JSON array the service serves, with one object per id in the given order, each
    // holding songId and a url of "songs/<id>.qzm", so that "sqzm0011_0301" gets the url
    // "songs/sqzm0011_0301.qzm".
    juce::String listOf (const juce::StringArray& ids)
    {
        juce::Array<juce::var> entries;
        for (auto& id : ids)
        {
            // The var returned below holds a reference to the DynamicObject, so the object is
            // never deleted by hand.
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("songId", id);
            entry->setProperty ("url", "songs/" + id + ".qzm");
            entries.add (juce::var (entry));
        }
        return juce::JSON::toString (juce::var (entries));
    }

    class StartupRequests : public ::testing::Test
    {
    protected:
        TestHome home;
        OnlineTestState state;
        LocalSongService service;
        RecordingPrompts prompts;
        const ScopedNetworkTimeout timeout { 2000 };

        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            // localCopy() lives in this folder, so it must exist before any fetch writes there.
            home.songsFolder().createDirectory();
            service.writeBucketFile ("song_list_qzm.json", listOf ({ "sqzm0011_0301", "sqzm0012_0301" }));
        }

        juce::File localCopy() const { return home.songsFolder().getChildFile ("song_list_qzm.json"); }

        static juce::StringArray idsOf (const juce::Array<juce::var>& entries)
        {
            juce::StringArray ids;
            for (auto& entry : entries)
                ids.add (entry["songId"].toString());
            return ids;
        }

        // Reads the ids from remoteSongListState().gSongMetaArray, the list a fetch keeps in
        // memory.
        juce::StringArray idsInMemory() const { return idsOf (remoteSongListState().gSongMetaArray); }

        juce::StringArray idsInLocalCopy() const
        {
            const auto parsed = juce::JSON::parse (localCopy().loadFileAsString());
            // A missing file parses as a void var and is not an array, so an absent or broken copy
            // gives an empty array rather than a failure.
            return parsed.isArray() ? idsOf (*parsed.getArray()) : juce::StringArray();
        }

        /** A first start that fetched the list, so a local copy exists. */
        void fetchOnce()
        {
            userState().gHaveNetworkConnection = true;
            // ASSERT_TRUE in a helper returns only from the helper, so the calling test goes on
            // even if this first fetch fails.
            ASSERT_TRUE (RemoteSongList::fetchSongList (prompts));
        }
    };

    //==============================================================================
    struct BadListCase { const char* fault; const char* body; };
    // Names each parameter case by its fault in test output; the three "none" cases share that
    // name.
    void PrintTo (const BadListCase& c, std::ostream* os) { *os << c.fault; }

    class BadSongListAnswers : public StartupRequests, public ::testing::WithParamInterface<BadListCase> {};

    // After one good fetch, the bad body is written before the fault is set, and the fetch must
    // then fail without touching the file, the in-memory ids, the alerts or the exit code, and
    // without leaving any tmp* file in the songs folder.
    TEST_P (BadSongListAnswers, NeverReplaceTheLocalCopyOrTheListInMemory)
    {
        fetchOnce();
        const auto before = localCopy().loadFileAsString();
        service.writeBucketFile ("song_list_qzm.json", GetParam().body);
        service.setFault ("song_list_qzm.json", GetParam().fault);

        EXPECT_FALSE (RemoteSongList::fetchSongList (prompts));
        EXPECT_EQ (localCopy().loadFileAsString(), before);
        EXPECT_EQ (idsInMemory(), juce::StringArray ({ "sqzm0011_0301", "sqzm0012_0301" }));
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_FALSE (prompts.exitCode.has_value());
        EXPECT_EQ (home.songsFolder().getNumberOfChildFiles (juce::File::findFiles, "tmp*"), 0);
    }

    // The first four cases send an empty body with a fault; the last three answer without a fault
    // but with a single object, an array of a string and a number, or an HTML page.
    INSTANTIATE_TEST_SUITE_P (Answers, BadSongListAnswers, ::testing::Values (
        BadListCase { "html", "" }, BadListCase { "cut-chunked", "" }, BadListCase { "stall", "" },
        BadListCase { "stall-body", "" }, BadListCase { "none", "{\"songId\": \"sqzm0099_0301\"}" },
        BadListCase { "none", "[\"sqzm0099_0301\", 3]" }, BadListCase { "none", "<html>Moved</html>" }));

    // With no earlier copy, an HTML answer counts as no list: no file is written, one alert is
    // shown and exit code 0 is requested.
    TEST_F (StartupRequests, HtmlListWithoutALocalCopyCountsAsNoList)
    {
        userState().gHaveNetworkConnection = true;
        service.setFault ("song_list_qzm.json", "html");
        EXPECT_FALSE (RemoteSongList::fetchSongList (prompts));
        EXPECT_FALSE (localCopy().exists());
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "The player cannot download the song library." }));
        EXPECT_EQ (prompts.exitCode, 0);
    }

    TEST_F (StartupRequests, PublishingWithALiveListThatIsNotAListChangesNothing)
    {
        fetchOnce();
        const auto before = localCopy().loadFileAsString();
        const auto testCopy = home.songsFolder().getChildFile ("song_list_upload_test.json");
        testCopy.replaceWithText (listOf ({ "sqzm0200_0301" }));
        service.setFault ("song_list_qzm.json", "html");

        bool uploaded = false;
        // The live list answers HTML, so the upload callback must never run and neither the local
        // copy nor song_list_upload_test.json may change.
        EXPECT_FALSE (RemoteSongList::SyncSongLists (prompts, [&] { uploaded = true; }));
        EXPECT_FALSE (uploaded);
        EXPECT_EQ (localCopy().loadFileAsString(), before);
        EXPECT_EQ (testCopy.loadFileAsString(), listOf ({ "sqzm0200_0301" }));
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "The player cannot download the song library." }));
    }

    //==============================================================================
    struct SilentStepCase { const char* file; bool online; bool listFetched; bool askedToGoOffline; };
    void PrintTo (const SilentStepCase& c, std::ostream* os) { *os << "silent " << c.file; }

    class SilentServerAtStart : public StartupRequests, public ::testing::WithParamInterface<SilentStepCase> {};

    TEST_P (SilentServerAtStart, EveryStepGivesUpAndStartUpGoesOnAsOffline)
    {
        fetchOnce();
        // Resetting state and removing QV_LOGIN_URL leaves the auth URL to come from the control
        // file or the default only.
        state.resetAll();
        unsetenv ("QV_LOGIN_URL");
        service.writeBucketFile ("zorlplayer_control.json", R"({"auth_url": "http://127.0.0.1:1/from-the-document"})");
        service.setFault (GetParam().file, "stall");

        const bool fetched = OnlineStartup::checkConnectionAndFetchSongList (prompts);

        // In every case the local copy keeps its two ids and no exit is requested; only the
        // connection flag, the fetch result and whether one question was asked differ.
        EXPECT_EQ (userState().gHaveNetworkConnection, GetParam().online);
        EXPECT_EQ (fetched, GetParam().listFetched);
        EXPECT_EQ (prompts.questions.size(), GetParam().askedToGoOffline ? 1 : 0);
        EXPECT_FALSE (prompts.exitCode.has_value());
        EXPECT_EQ (idsInLocalCopy(), juce::StringArray ({ "sqzm0011_0301", "sqzm0012_0301" }));
        if (juce::String (GetParam().file) == "zorlplayer_control.json")
        {
            EXPECT_EQ (userState().gAuthUrl, DeploymentConfig::defaultLoginEndpoint());
        }
    }

    // Stalling kestrumping.txt leaves startup offline after one question, though the list still
    // counts as fetched; a stalled control file keeps startup online with the default login
    // endpoint; a stalled list keeps it online but unfetched.
    INSTANTIATE_TEST_SUITE_P (Steps, SilentServerAtStart, ::testing::Values (
        SilentStepCase { "kestrumping.txt", false, true, true },
        SilentStepCase { "zorlplayer_control.json", true, true, false },
        SilentStepCase { "song_list_qzm.json", true, false, false }));
}
