#pragma once
#include "OnlinePrompts.h"
#include "S3UploadTool.h"
#include "ui/WorkProgressWindow.h"
#include <optional>

/** The administrator's uploads to the storage bucket: a freshly imported song (movie, metadata
    file and its entry in the selected song list), the removal of a song's entry, the import's
    check that a song ID is still free, and publishing the test list's songs to the live list.

    A song list is always edited as a copy of the list just read back from the bucket, one entry
    per song ID, and the local copy is replaced only once the bucket holds the new list. Message
    thread only; the uploads run on a progress window's thread, where "Cancel" kills the tool. */
class SongUploadService
{
public:
    /** Runs work under a modal progress window; true only when it ended by itself and succeeded. */
    using ProgressRunner = std::function<bool (const juce::String& title, const WorkProgressWindow::Work& work)>;

    enum class Outcome { uploaded, nothingToUpload, refused, declined, failed, cancelled };

    SongUploadService (OnlinePrompts& prompts, S3UploadTool tool, ProgressRunner runner = desktopProgressWindow());

    /** "Upload to S3" after an import: metadataText is the song file's script form, entry the song
        list entry (object form). Asks when the ID is already in the bucket and before touching the
        live list. songNotUploaded is the import's pending flag: without it nothing is uploaded; it
        is cleared once the upload succeeded, was declined or cancelled, and kept after a failure
        so that the upload can be tried again. */
    Outcome uploadImportedSong (bool& songNotUploaded, const juce::String& songId,
                                const juce::String& metadataText, const juce::var& entry);

    /** "delete song and remove from song list": removes the song's entry from the selected list. */
    Outcome removeFromSongList (const juce::String& songId);

    /** The import's song ID check: false when a metadata file of that ID is in the bucket and the
        administrator chose "cancel". The import's bare name part ("sqzm0150") is checked in every
        format the song may have. */
    bool confirmSongIdIsFree (const juce::String& songId);

    /** "Publish New Songs": the live list with the test list's songs (one entry per song ID, the
        test entry winning) goes to the bucket, then "[]" as the test list; no live entry is ever
        dropped. With no new song it says so. The caller fetches the song list again and refills
        the library afterwards. */
    Outcome publishNewSongs();

    /** 8 letters or digits, "_", 4 digits: the only song IDs that become file names. */
    static bool isValidSongId (const juce::String& songId);

    /** The list's entries when the text is a JSON array, else nothing. */
    static std::optional<juce::Array<juce::var>> parseList (const juce::String& text);

    /** The entries without any whose "songId" is one of the given IDs. */
    static juce::Array<juce::var> withoutSongIds (const juce::Array<juce::var>& entries, const juce::StringArray& songIds);

    /** The entries with, for every song ID, only its last entry, in the order of those last entries. */
    static juce::Array<juce::var> lastEntryPerSongId (const juce::Array<juce::var>& entries);

    /** The storage bucket's public address of a file at its root. */
    static juce::String publicAddress (const juce::String& key);

    static ProgressRunner desktopProgressWindow();

private:
    struct Upload
    {
        juce::File localFile;
        juce::String key;
    };

    /** A song list to upload under its file name, as its text. */
    struct ListUpload
    {
        juce::String filename, text;
    };

    std::optional<juce::String> selectedListFilename() const;
    /** Why a change of the song list for this song cannot start (bad ID, tool not set up, no list), or nothing. */
    juce::String problemBeforeListChange (const juce::String& songId, const std::optional<juce::String>& listFilename) const;
    /** answered tells whether the bucket answered at all. */
    bool askIfSongExists (const juce::String& songId, bool* answered = nullptr);
    bool askBeforeLiveListChange (const juce::String& listFilename);
    std::optional<juce::Array<juce::var>> readBucketList (const juce::String& listFilename);
    Outcome uploadAll (const juce::String& title, const std::vector<Upload>& uploads);
    /** Uploads the files, then the lists, each list only once it stands whole in a file of its own;
        the local copies follow once the bucket holds them. */
    Outcome uploadLists (const std::vector<ListUpload>& lists, std::vector<Upload> before);
    void writeJournalLine (const std::vector<Upload>& uploads) const;
    void warnWhenUnreachable (const juce::String& key);
    Outcome refuse (const juce::String& reason);

    OnlinePrompts& prompts;
    S3UploadTool tool;
    ProgressRunner runner;
};
