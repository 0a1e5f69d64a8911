/*
 * Decides which song list address to read, downloads that list into a local copy in the songs
 * folder and parses the copy into the process-wide remoteSongListState(). fetchSongList is the
 * hub. chooseListAddress picks the address. Offline, the local copy is used. Online, the download
 * passes through a size limit and a song-list check before parseLocalCopy hands the text to
 * takeList, which rebuilds the link tables. switchSelectedList and mergeTestListIntoLive change
 * which list, or what content, the next fetch sees, and doSwitchSongList and SyncSongLists each
 * end with a fresh fetch.
 */
#include "RemoteSongList.h"
#include "DeploymentConfig.h"
#include "HttpGet.h"
#include "UserState.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "base/AtomicFile.h"
#include "base/PlayerLog.h"
#include "song/SongListState.h"

namespace RemoteSongList
{
    namespace
    {
        const juce::String retryText { "Please check your connection and try again." };

        // Returns a reference into the shared state, so callers such as switchSelectedList write
        // the selection back through it. An empty selection is first filled with the live list's
        // address.
        juce::String& selectedListPath()
        {
            auto& path = remoteSongListState().gSelectedSongListPath;
            if (path.isEmpty())
                path = liveSongListPath();
            return path;
        }

        // The second flag is checked last, so a user with both flags gets group 2. With neither
        // flag, access is turned off but gScoreGroup keeps its previous value.
        void chooseScoreGroup()
        {
            auto& user = userState();
            auto& list = remoteSongListState();
            list.gHaveScoreAccess = false;
            if (user.gScoreGroup1) { list.gScoreGroup = 1; list.gHaveScoreAccess = true; }
            if (user.gScoreGroup2) { list.gScoreGroup = 2; list.gHaveScoreAccess = true; }
        }

        // Gives capability 0 unless a flag is set, and gCap2 wins over gCap1 when both are set.
        juce::String capabilityChoice()
        {
            const auto& user = userState();
            auto path = capabilityListPath (0);
            if (user.gCap1) path = capabilityListPath (1);
            if (user.gCap2) path = capabilityListPath (2);
            return path;
        }

        // Text that is malformed or does not parse as a JSON array yields an empty array, which
        // callers treat as no entries.
        juce::Array<juce::var> entriesOf (const juce::String& text)
        {
            const auto parsed = juce::JSON::parse (text);
            if (auto* array = parsed.getArray())
                return *array;
            return {};
        }

        // Only reached after a failed download. With a local copy it returns false and leaves the
        // list in memory untouched. Without one the user is warned and the process ends with code
        // 0, so the final return only runs where exitProcess returns.
        bool cannotDownloadWithoutLocalCopy (const juce::File& localCopy, OnlinePrompts& prompts)
        {
            if (localCopy.existsAsFile())
                return false;
            prompts.showWarning ("The player cannot download the song library.", retryText);
            prompts.exitProcess (0);
            return false;
        }

        // Both tables are rebuilt from scratch for each list and keyed case-insensitively by song
        // ID. gMaxLiveSongId is only ever raised, so switching to a list with lower numbers keeps
        // the earlier maximum.
        void rebuildLinkTables (const juce::Array<juce::var>& entries)
        {
            auto& list = remoteSongListState();
            const auto web = DeploymentConfig::serviceWebAddress();
            list.tutorialLinks.clear();
            list.scoreLinks.clear();
            for (auto& entry : entries)
            {
                const auto songId = entry["songId"].toString();
                list.tutorialLinks[songId] = web + "song-tutorial-links/?songid=" + songId;
                list.scoreLinks[songId] = web + "song-score-links/?songid=" + songId;
                list.gMaxLiveSongId = juce::jmax (list.gMaxLiveSongId, songNumber (songId));
            }
        }

        // The path is recorded even when takeList rejects the text as empty.
        void parseLocalCopy (const juce::File& localCopy)
        {
            remoteSongListState().gLocalSongListPath = localCopy.getFullPathName();
            takeList (localCopy.loadFileAsString());
        }

        // Exit code 234 marks the offline case with no local copy, which sets it apart from the
        // online failure's 0.
        bool useLocalCopyOffline (const juce::File& localCopy, OnlinePrompts& prompts)
        {
            if (localCopy.existsAsFile())
            {
                plog ("Allow offline use and song file exists");
                parseLocalCopy (localCopy);
                return true;
            }
            prompts.showWarning ("You do not have a connection and there is no song library file.", retryText);
            prompts.exitProcess (234);
            return false;
        }
    }

    juce::String liveSongListPath()   { return DeploymentConfig::storageBase() + liveListFilename; }
    juce::String testSongListPath()   { return DeploymentConfig::storageBase() + testListFilename; }

    juce::String capabilityListPath (int capability)
    {
        return DeploymentConfig::storageBase() + "song_list_ZORL_qzm_cap_" + juce::String (capability) + ".json";
    }

    int songNumber (const juce::String& songId)
    {
        // Takes characters 5 to 8 (indices 4 to 7). An ID whose fifth to eighth characters are
        // 0123 gives 123, 12x4 gives 12, and an ID shorter than five characters gives 0.
        const auto digits = songId.substring (4, 8);
        return digits.initialSectionContainingOnly ("0123456789").getIntValue();
    }

    juce::String cleanOverrideText (const juce::String& text)
    {
        // Spaces and tabs are removed anywhere in the text, then trim drops what remains at the
        // ends, such as a trailing newline.
        return text.removeCharacters (" \t").trim();
    }

    // Later steps override earlier ones: first the selected list, then the capability list for
    // player type 2, then the override file's text, which wins over both.
    juce::String chooseListAddress (const juce::File& songsFolder)
    {
        auto address = selectedListPath();
        chooseScoreGroup();
        if (appShell().gPlayerType == 2)
            address = capabilityChoice();

        const auto overrideFile = songsFolder.getChildFile (overrideFilename);
        if (overrideFile.existsAsFile())
            address = cleanOverrideText (overrideFile.loadFileAsString());
        return address;
    }

    // An empty array passes here but takeList rejects it. Such a download therefore replaces the
    // local copy while the list in memory stays as before.
    bool isSongList (const juce::String& text)
    {
        const auto parsed = juce::JSON::parse (text);
        const auto* entries = parsed.getArray();
        if (entries == nullptr)
            return false;
        for (auto& entry : *entries)
            if (! entry.isObject())
                return false;
        return true;
    }

    bool takeList (const juce::String& text)
    {
        const auto entries = entriesOf (text);
        if (entries.isEmpty())
            return false;

        remoteSongListState().gSongMetaArray = entries;
        rebuildLinkTables (entries);
        return true;
    }

    bool fetchSongList (OnlinePrompts& prompts)
    {
        const auto songsFolder = AppFolders::getSongsFolder();
        auto& list = remoteSongListState();
        list.gSongListPath = chooseListAddress (songsFolder);
        plog ("*** gSongListPath = " + list.gSongListPath);

        // The local copy's name follows the selected list (switchSelectedList sets it), so the
        // live and test lists keep separate copies.
        const auto localCopy = songsFolder.getChildFile (songListState().gCurrentSongListFilename);
        // Offline, no download is tried and the last local copy is used as it is.
        if (! userState().gHaveNetworkConnection)
            return useLocalCopyOffline (localCopy, prompts);

        auto response = HttpGet::open (list.gSongListPath);
        if (response.stream == nullptr)
        {
            plog ("*** song list not available, status " + juce::String (response.statusCode));
            return cannotDownloadWithoutLocalCopy (localCopy, prompts);
        }

        // A download counts as good only while no more than HttpGet::maxTextBytes have arrived.
        // The received file must also pass isSongList before it is taken.
        const auto withinTextLimit = [] (juce::int64 copied) { return copied <= HttpGet::maxTextBytes; };
        if (! HttpGet::copyToFile (*response.stream, localCopy, withinTextLimit,
                                   [] (const juce::File& received) { return isSongList (received.loadFileAsString()); }))
        {
            plog ("*** song list broke off or is not a song list - the local copy stays as it was");
            return cannotDownloadWithoutLocalCopy (localCopy, prompts);
        }
        parseLocalCopy (localCopy);
        return true;
    }

    bool switchSelectedList()
    {
        auto& selected = selectedListPath();
        // Any selection other than the test list, the live list included, switches to test. Only
        // the test list switches back to live.
        const bool toTest = selected != testSongListPath();
        selected = toTest ? testSongListPath() : liveSongListPath();
        songListState().gCurrentSongListFilename = toTest ? testListFilename : liveListFilename;
        songListState().gUsingTestSongList = toTest;
        return toTest;
    }

    bool mergeTestListIntoLive (OnlinePrompts& prompts)
    {
        const auto songsFolder = AppFolders::getSongsFolder();
        const auto testCopy = songsFolder.getChildFile (testListFilename);
        // The test entries come from the local test copy, not from the network.
        const auto testEntries = entriesOf (testCopy.loadFileAsString());
        if (testEntries.isEmpty())
        {
            plog ("testArray()  == 0!!");
            return false;
        }

        // A live list that did not arrive as a list must not be replaced by the test songs alone.
        const auto liveText = HttpGet::readText (liveSongListPath());
        if (! liveText.has_value() || ! isSongList (*liveText))
        {
            prompts.showWarning ("The player cannot download the song library.", retryText);
            return false;
        }

        // The live entries come first, so the test songs are appended after the published ones.
        auto merged = entriesOf (*liveText);
        merged.addArray (testEntries);
        // The test copy is emptied only once the merged list stands whole, so no song is lost to a full disk.
        const auto written = AtomicFile::replaceWithText (songsFolder.getChildFile (liveListFilename),
                                                          juce::JSON::toString (juce::var (merged)));
        // The test copy is reset only when the live write succeeded, because || stops at the first
        // failure.
        if (written.failed() || AtomicFile::replaceWithText (testCopy, "[]").failed())
        {
            plog ("*** merged song list not written: " + written.getErrorMessage());
            prompts.showWarning ("The song lists cannot be written.", "Please check that the disk has room and try again.");
            return false;
        }
        return true;
    }

    bool doSwitchSongList (OnlinePrompts& prompts)
    {
        const bool usingTestList = switchSelectedList();
        // The fetch's result is not used. The return value only reports which list is now
        // selected.
        fetchSongList (prompts);
        plog ("doSwitchSongList 1 ");
        return usingTestList;
    }

    bool SyncSongLists (OnlinePrompts& prompts, const std::function<void()>& uploadSongList)
    {
        if (! mergeTestListIntoLive (prompts))
            return false;
        // An empty function is skipped, so merging works before an upload exists.
        if (uploadSongList)
            uploadSongList();
        // The list is fetched again so the list in memory follows the merged or uploaded list.
        fetchSongList (prompts);
        return true;
    }
}
