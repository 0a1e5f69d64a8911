#pragma once
#include "OnlinePrompts.h"
#include "RemoteSongListState.h"

/** The catalogue of songs the song service offers: which list file the user gets, its local copy
    in the songs folder, the list in memory, the score and tutorial link tables and the highest song
    number; and the administrator's live/test switch and publishing of test songs. */
namespace RemoteSongList
{
    juce::String liveSongListPath();   ///< storage base + "song_list_qzm.json"
    juce::String testSongListPath();   ///< storage base + "song_list_upload_test.json"
    juce::String capabilityListPath (int capability);   ///< storage base + "song_list_ZORL_qzm_cap_N.json"

    constexpr const char* liveListFilename = "song_list_qzm.json";
    constexpr const char* testListFilename = "song_list_upload_test.json";
    constexpr const char* overrideFilename = "xyz.jsn";

    /** The song number of a song ID: the leading digits of its characters 5 to 8, else 0. */
    int songNumber (const juce::String& songId);

    /** The override file's text with every space and tab removed, then trimmed. */
    juce::String cleanOverrideText (const juce::String& text);

    /** The address to fetch for the selected list, the player type, the capability flags and an
        override file (when it exists). Also sets the score group from the score group flags. */
    juce::String chooseListAddress (const juce::File& songsFolder);

    /** True when the text parses as a song list: a JSON array of objects (an empty one included). */
    bool isSongList (const juce::String& text);

    /** Parses a list's text and, when it holds any entry, makes it the list in memory, rebuilds
        the link tables and raises gMaxLiveSongId. Returns whether the list had entries. */
    bool takeList (const juce::String& text);

    /** Chooses, fetches and parses the list. True when the list came from the network or, offline,
        from the local copy; false when the network read failed but a local copy exists, or when the
        local copy cannot be written. Without any list the user is told and the process ends
        (234 offline, 0 online). A read that fails, breaks off or brings something that is not a song
        list never touches the last good local copy; without one it counts as no list at all. */
    bool fetchSongList (OnlinePrompts& prompts);

    /** Selects the other list (live <-> test). Returns true when the test list is now selected. */
    bool switchSelectedList();

    /** Merges the local copy of the test list into the live list: the live list from the network
        with every test entry appended goes into the live list's local copy, and the test copy
        becomes "[]". Returns false (telling the user when the live list cannot be read) when
        nothing was merged. Uploading the result is not part of this. */
    bool mergeTestListIntoLive (OnlinePrompts& prompts);

    /** "Switch Song List": selects the other list and fetches it. Returns true when the test list is
        now in use: the caller shows the test-list label and the "Upload to S3", "Publish New Songs"
        and "Reset" buttons exactly then, and refills the library. */
    bool doSwitchSongList (OnlinePrompts& prompts);

    /** "Publish New Songs": merges the test list into the live list, hands the result to the upload
        (uploadSongList, which may be empty until uploads exist) and fetches the list again. Returns
        true when it merged; the caller then refills the library. */
    bool SyncSongLists (OnlinePrompts& prompts, const std::function<void()>& uploadSongList);
}
