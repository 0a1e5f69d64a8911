/*
 * Uploads songs and song lists to the storage bucket through the external upload tool, on the
 * administrator's request. Each public action first checks the song ID, the tool's set-up and the
 * selected list. It then asks where a song already exists or the live list would change, reads the
 * current list back from the bucket, and edits that copy by song ID. uploadLists writes every list
 * to a temporary file and verifies it before anything is sent. uploadAll puts the files one by one
 * under the progress runner. Only after a full success are the local list copies refreshed and a
 * journal line written.
 */
#include "SongUploadService.h"
#include "DeploymentConfig.h"
#include "HttpGet.h"
#include "RemoteSongList.h"
#include "SongFileNames.h"
#include "base/AppFolders.h"
#include "base/PlayerLog.h"
#include "base/SongJournal.h"
#include "song/SongFileWriter.h"

namespace
{
    // One 15-second limit serves every read of the bucket: lists, an existing song's metadata, and
    // the reachability check after an upload.
    constexpr int bucketReadTimeoutMs = 15000;
    // An existing metadata file in the bucket is searched for a 'mix line within its first 9 lines
    // only.
    constexpr int linesExaminedForTitle = 9;
    const juce::String notUploaded { "Song was not uploaded" };
    const juce::String uploadTitle { "uploading song" };
    // The format codes a song of one song number may carry: import options 1-2, 3-4, and the WAV conversion.
    const juce::StringArray formatCodes { "_0101", "_0301", "_0401" };

    juce::String listText (const juce::Array<juce::var>& entries)
    {
        // The edited entries go up as the JSON text of one array.
        return juce::JSON::toString (juce::var (entries));
    }

    juce::String songIdOf (const juce::var& entry)
    {
        // An entry without "songId" gives an empty string, which matches no valid song ID.
        return entry.getProperty ("songId", {}).toString();
    }

    /** A file for one list upload; the name matches the songs folder's start-up clean-up. */
    juce::File temporaryListFile()
    {
        // A fresh Uuid per file keeps the copies of several lists in one upload apart.
        return AppFolders::getSongsFolder().getChildFile ("tmpupload_" + juce::Uuid().toString() + ".tmp");
    }

    /** The song IDs a check for songId covers: the ID itself, or for the import's bare name part
        ("sqzm0150") the name with every format code. */
    juce::StringArray songIdsToCheck (const juce::String& songId)
    {
        // "sqzm0150_0301" is already an ID and is checked alone. "sqzm0150" gives "sqzm0150_0101",
        // "sqzm0150_0301" and "sqzm0150_0401". A text that forms no valid ID with any code gives
        // an empty list, and nothing is asked.
        if (SongUploadService::isValidSongId (songId))
            return { songId };
        juce::StringArray ids;
        for (auto& code : formatCodes)
            if (SongUploadService::isValidSongId (songId + code))
                ids.add (songId + code);
        return ids;
    }

    /** Writes the list to a file of its own for an upload and reads it back: the file only when it
        holds exactly that list (a full disk leaves a short or empty file, which must never reach the bucket). */
    std::optional<juce::File> writeListForUpload (const juce::String& text)
    {
        const auto copy = temporaryListFile();
        const auto written = replaceFileContent (copy, text);
        // The file must read back exactly as the text and still pass RemoteSongList::isSongList; a
        // short, empty or partly written copy fails here.
        const auto readBack = copy.loadFileAsString();
        if (written.wasOk() && readBack == text && RemoteSongList::isSongList (readBack))
            return copy;
        plog ("*** song list copy not written whole: " + written.getErrorMessage());
        // A failed copy is deleted at once, so the caller only has to delete copies that passed.
        copy.deleteFile();
        return std::nullopt;
    }

    void keepLocalCopy (const juce::String& listFilename, const juce::String& text)
    {
        // The bucket already holds the list; a local copy left behind is refreshed by the next fetch.
        const auto result = replaceFileContent (AppFolders::getSongsFolder().getChildFile (listFilename), text);
        // A failure is only logged: the upload already counts as done.
        if (result.failed())
            plog ("*** local copy of " + listFilename + " not updated: " + result.getErrorMessage());
    }
}

SongUploadService::SongUploadService (OnlinePrompts& p, S3UploadTool t, ProgressRunner r)
    : prompts (p), tool (std::move (t)), runner (std::move (r))
{
}

SongUploadService::ProgressRunner SongUploadService::desktopProgressWindow()
{
    return [] (const juce::String& title, const WorkProgressWindow::Work& work)
    {
        // The window lives only for this call; runWork's result is the runner's answer.
        WorkProgressWindow window (title, work);
        return window.runWork();
    };
}

//==============================================================================
bool SongUploadService::isValidSongId (const juce::String& songId)
{
    // Length 13 with '_' at index 8 leaves 8 name characters and 4 code characters.
    // "sqzm0089_0301" passes. "sqzm089_00301" fails on the underscore's place, and "sqzm-089_0301"
    // fails on the name's characters.
    if (songId.length() != 13 || songId[8] != '_')
        return false;
    const auto name = songId.substring (0, 8), code = songId.substring (9);
    return name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
        && code.containsOnly ("0123456789");
}

std::optional<juce::Array<juce::var>> SongUploadService::parseList (const juce::String& text)
{
    juce::var parsed;
    // Text that does not parse, or JSON that is not an array, gives nothing. The array's entries
    // themselves are not checked.
    if (juce::JSON::parse (text, parsed).failed() || ! parsed.isArray())
        return std::nullopt;
    return *parsed.getArray();
}

juce::Array<juce::var> SongUploadService::withoutSongIds (const juce::Array<juce::var>& entries, const juce::StringArray& songIds)
{
    juce::Array<juce::var> kept;
    for (auto& entry : entries)
        if (! songIds.contains (songIdOf (entry)))
            kept.add (entry);
    return kept;
}

juce::Array<juce::var> SongUploadService::lastEntryPerSongId (const juce::Array<juce::var>& entries)
{
    juce::Array<juce::var> kept;
    for (auto& entry : entries)
    {
        // Each entry removes any earlier kept entry of its ID before it is appended. For A1, B1,
        // A2 the steps give [A1], then [A1, B1], then [B1, A2].
        kept = withoutSongIds (kept, { songIdOf (entry) });
        kept.add (entry);
    }
    return kept;
}

juce::String SongUploadService::publicAddress (const juce::String& key)
{
    // The key is appended to the storage base as it stands.
    return DeploymentConfig::storageBase() + key;
}

//==============================================================================
SongUploadService::Outcome SongUploadService::uploadImportedSong (bool& songNotUploaded, const juce::String& songId,
                                                                  const juce::String& metadataText, const juce::var& entry)
{
    // The flag is false once an upload succeeded, was declined or was cancelled; a second attempt
    // is refused with a warning.
    if (! songNotUploaded)
    {
        prompts.showWarning ("Sorry - you can only upload a song to S3 just after you have imported it", "songupload");
        return Outcome::refused;
    }

    plog ("upload of song " + songId);
    // Taken from the metadata text the caller passed. An empty or odd result is refused by the
    // movie-name check below.
    const auto movieName = SongFileNames::movieNameFromSongFileText (metadataText);
    const auto songsFolder = AppFolders::getSongsFolder();
    const auto movie = songsFolder.getChildFile (movieName);
    const auto listFilename = selectedListFilename();
    // Every refusal comes before any question or network access: ID, tool set-up, list, movie
    // name, movie file, then the entry's own ID.
    if (const auto problem = problemBeforeListChange (songId, listFilename); problem.isNotEmpty())
        return refuse (problem);
    if (! SongFileNames::isSongMovieName (movieName))
        return refuse ("The song file \"" + movieName + "\" named in the song's data is not a song movie name.");
    if (! movie.existsAsFile())
        return refuse ("The song file \"" + movieName + "\" is not in the songs folder.");
    if (songIdOf (entry) != songId)
        return refuse ("The song list entry is not the entry of " + songId + ".");

    // Cancelling either question clears the pending flag, so this import cannot be uploaded later.
    if (! askIfSongExists (songId) || ! askBeforeLiveListChange (*listFilename))
    {
        songNotUploaded = false;
        return Outcome::declined;
    }

    // Read only after the questions, so the edit starts from the list the bucket holds at that
    // moment. An unreadable or non-list answer has already been shown to the user.
    const auto list = readBucketList (*listFilename);
    if (! list.has_value())
        return Outcome::failed;

    const auto metadataName = SongFileNames::metadataNameFor (songId);
    const auto metadataFile = songsFolder.getChildFile (metadataName);
    // The metadata is written under its standard name in the songs folder, and the file uploaded
    // is exactly metadataText.
    if (replaceFileContent (metadataFile, metadataText).failed())
    {
        refuse ("The song file \"" + metadataName + "\" cannot be written.");
        return Outcome::failed;
    }

    // Any earlier entry of this ID is dropped and the new entry goes to the end of the list.
    auto edited = withoutSongIds (*list, { songId });
    edited.add (entry);
    // The movie goes first, so that no list ever names a song whose files are not there yet.
    const auto outcome = uploadLists ({ { *listFilename, listText (edited) } }, { { movie, movieName }, { metadataFile, metadataName } });
    // uploadLists ends as uploaded, cancelled or failed, so the flag survives only a failure and
    // the upload can be retried.
    if (outcome != Outcome::failed)
        songNotUploaded = false;

    if (outcome == Outcome::uploaded)
    {
        // Checked only after full success, using the movie's public address.
        warnWhenUnreachable (movieName);
        prompts.showWarning ("song uploaded !", "songupload");
    }
    return outcome;
}

SongUploadService::Outcome SongUploadService::removeFromSongList (const juce::String& songId)
{
    plog ("removal of song " + songId + " from the song list");
    const auto listFilename = selectedListFilename();
    if (const auto problem = problemBeforeListChange (songId, listFilename); problem.isNotEmpty())
        return refuse (problem);

    // A change to the test list is not asked about. Only the list goes up; the song's files in the
    // bucket stay as they are.
    if (! askBeforeLiveListChange (*listFilename))
        return Outcome::declined;

    const auto list = readBucketList (*listFilename);
    if (! list.has_value())
        return Outcome::failed;

    // An ID that is not in the list still uploads the list unchanged.
    const auto outcome = uploadLists ({ { *listFilename, listText (withoutSongIds (*list, { songId })) } }, {});
    if (outcome == Outcome::uploaded)
        prompts.showWarning ("song uploaded !", "songupload");
    return outcome;
}

juce::String SongUploadService::problemBeforeListChange (const juce::String& songId,
                                                        const std::optional<juce::String>& listFilename) const
{
    // The ID is checked first, so a bad ID is reported without consulting the tool.
    if (! isValidSongId (songId))
        return "\"" + songId + "\" is not a song ID.";
    if (const auto setUpProblem = tool.checkSetUp(); setUpProblem.isNotEmpty())
        return setUpProblem;
    if (! listFilename.has_value())
        return "The song list in use is neither the live nor the test list.";
    return {};
}

bool SongUploadService::confirmSongIdIsFree (const juce::String& songId)
{
    // Each format is asked about in turn, and any cancel returns false. A bucket that gave no
    // answer at all ends the loop, and the ID counts as free.
    for (auto& id : songIdsToCheck (songId))
    {
        bool answered = false;
        if (! askIfSongExists (id, &answered))
            return false;
        if (! answered)
            break;   // a bucket that does not answer is not asked again for the other formats
    }
    return true;
}

SongUploadService::Outcome SongUploadService::publishNewSongs()
{
    const auto setUpProblem = tool.checkSetUp();
    if (setUpProblem.isNotEmpty())
        return refuse (setUpProblem);

    // The test list is read first: an empty one ends here, and the live list is never downloaded.
    const auto testList = readBucketList (RemoteSongList::testListFilename);
    if (! testList.has_value())
        return Outcome::failed;
    if (testList->isEmpty())
    {
        plog ("testArray()  == 0!!");
        prompts.showWarning ("There are no new songs to publish", "The test song list holds no songs.");
        return Outcome::nothingToUpload;
    }

    const auto liveList = readBucketList (RemoteSongList::liveListFilename);
    if (! liveList.has_value())
        return Outcome::failed;

    // For live [A, B] and test [B1, C, B2], the new songs are [C, B2] and the merge gives [A, C,
    // B2]. Live entries are removed only when the test list holds a new entry for the same ID.
    const auto newSongs = lastEntryPerSongId (*testList);
    juce::StringArray newIds;
    for (auto& entry : newSongs)
        newIds.add (songIdOf (entry));
    auto merged = withoutSongIds (*liveList, newIds);
    merged.addArray (newSongs);

    // The live list goes first: should the test list's upload fail, its songs are still waiting there.
    const auto outcome = uploadLists ({ { RemoteSongList::liveListFilename, listText (merged) },
                                        { RemoteSongList::testListFilename, "[]" } }, {});
    if (outcome == Outcome::uploaded)
        prompts.showWarning ("song uploaded !", "songupload");
    return outcome;
}

//==============================================================================
SongUploadService::Outcome SongUploadService::refuse (const juce::String& reason)
{
    // The reason goes through tool.maskSecrets both for the log and for the dialog, since set-up
    // problems come from the tool.
    plog ("*** upload refused: " + tool.maskSecrets (reason));
    prompts.showWarning (notUploaded, tool.maskSecrets (reason));
    return Outcome::refused;
}

std::optional<juce::String> SongUploadService::selectedListFilename() const
{
    // No selection counts as the live list. Any path other than the live or test list gives
    // nothing, and problemBeforeListChange refuses it.
    auto selected = remoteSongListState().gSelectedSongListPath;
    if (selected.isEmpty() || selected == RemoteSongList::liveSongListPath())
        return juce::String (RemoteSongList::liveListFilename);
    if (selected == RemoteSongList::testSongListPath())
        return juce::String (RemoteSongList::testListFilename);
    return std::nullopt;
}

bool SongUploadService::askIfSongExists (const juce::String& songId, bool* answered)
{
    // An invalid ID is not looked up and counts as free.
    if (! isValidSongId (songId))
        return true;

    const auto response = HttpGet::open (publicAddress (SongFileNames::metadataNameFor (songId)), bucketReadTimeoutMs);
    if (answered != nullptr)
        *answered = response.statusCode != 0;
    // Without a stream, for example when the file does not exist or cannot be reached, the song
    // counts as absent.
    if (response.stream == nullptr)
        return true;

    // Each line that starts with 'mix once trimmed is shown with the line after it, and each such
    // pair asks separately. The line after it counts toward the 9 lines examined.
    for (int i = 0; i < linesExaminedForTitle && ! response.stream->isExhausted(); ++i)
    {
        const auto line = response.stream->readNextLine();
        if (! line.trim().startsWith ("'mix"))
            continue;
        const auto urlLine = response.stream->readNextLine();
        if (! prompts.askOkCancel ("Song already exists !\nmixLine = " + line + "\nurlLine = " + urlLine,
                                   "Click ok to continue, cancel to abort"))
            return false;
    }
    return true;
}

bool SongUploadService::askBeforeLiveListChange (const juce::String& listFilename)
{
    return listFilename != RemoteSongList::liveListFilename
        || prompts.askOkCancel ("This will update the live song list !", "Click ok to continue, cancel to abort");
}

std::optional<juce::Array<juce::var>> SongUploadService::readBucketList (const juce::String& listFilename)
{
    const auto text = HttpGet::readText (publicAddress (listFilename), bucketReadTimeoutMs);
    // The warning is shown here; the callers then return failed.
    if (! text.has_value())
    {
        prompts.showWarning ("The player cannot download the song library.", "Please check your connection and try again.");
        return std::nullopt;
    }

    auto list = parseList (*text);
    // A text that is not a list is refused with a warning. The caller still sees nothing and
    // returns failed rather than refused.
    if (! list.has_value())
        refuse ("The song list \"" + listFilename + "\" in the bucket is not a list of songs.");
    return list;
}

SongUploadService::Outcome SongUploadService::uploadLists (const std::vector<ListUpload>& lists, std::vector<Upload> uploads)
{
    std::vector<juce::File> copies;
    // Captures copies by reference, so it also deletes copies added after this line.
    const auto deleteCopies = [&copies] { for (auto& copy : copies) copy.deleteFile(); };
    // Every list copy is written and verified before any upload. One bad list deletes the copies
    // already written, and nothing is sent.
    for (auto& list : lists)
    {
        const auto copy = writeListForUpload (list.text);
        if (! copy.has_value())
        {
            deleteCopies();
            refuse ("The song list \"" + list.filename + "\" cannot be written in the songs folder (is the disk full?). "
                    "Nothing was uploaded.");
            return Outcome::failed;
        }
        copies.push_back (*copy);
        // Lists are appended after the files already given, so the files go first and the lists
        // follow in the given order.
        uploads.push_back ({ *copy, list.filename });
    }

    const auto outcome = uploadAll (uploadTitle, uploads);
    if (outcome == Outcome::uploaded)
    {
        // Only after full success. After a cancel or failure, the local lists stay as they were.
        for (auto& list : lists)
            keepLocalCopy (list.filename, list.text);
        writeJournalLine (uploads);
    }
    // The temporary copies are removed on every path that reaches the upload.
    deleteCopies();
    return outcome;
}

SongUploadService::Outcome SongUploadService::uploadAll (const juce::String& title, const std::vector<Upload>& uploads)
{
    S3UploadTool::Result failure;
    const bool done = runner (title, [&] (WorkControl& control)
    {
        control.setProgress (-1.0);
        control.setStatus ("starting...");
        for (auto& upload : uploads)
        {
            // Cancel is checked between files. During a file, the tool gets the same cancel flag
            // and can stop mid-transfer.
            if (control.isCancelled())
            {
                failure.cancelled = true;
                return false;
            }
            auto result = tool.put (upload.localFile, upload.key, &control.cancel);
            if (! result.ok)
            {
                failure = result;
                return false;
            }
        }
        control.setStatus ("Finishing off...");
        return true;
    });

    if (done)
        return Outcome::uploaded;
    // Also treated as a cancel: a failed put whose exit code is -1 and whose output is empty.
    if (failure.cancelled || (failure.exitCode == -1 && failure.output.isEmpty()))
    {
        prompts.showWarningAsync (notUploaded, "The upload was cancelled");
        return Outcome::cancelled;
    }

    plog ("*** upload failed: " + failure.output);
    prompts.showWarning (notUploaded, failure.output);
    return Outcome::failed;
}

void SongUploadService::writeJournalLine (const std::vector<Upload>& uploads) const
{
    // Each file under the name it has in the songs folder, where a list's copy now stands too.
    const auto songsFolder = AppFolders::getSongsFolder();
    // There are three command slots, and the uploads fill the last ones from first = max(0, 3 -
    // n). A removal (n = 1) fills only cmd3, and publishing (n = 2) fills cmd2 and cmd3. An
    // imported song (n = 3) fills all three, and only the first three uploads of a longer list are
    // recorded.
    juce::StringArray commands { {}, {}, {} };
    const int first = juce::jmax (0, 3 - (int) uploads.size());
    for (size_t i = 0; i < uploads.size() && first + (int) i < 3; ++i)
        commands.set (first + (int) i, tool.journalCommand (songsFolder.getChildFile (uploads[i].key)));
    SongJournal::instance().write ("file uploaded: " + SongJournal::timeStamp() + " cmd1=" + commands[0]
                                   + ", cmd2=" + commands[1] + ", cmd3=" + commands[2] + "\n");
}

void SongUploadService::warnWhenUnreachable (const juce::String& key)
{
    const auto address = publicAddress (key);
    // Any reply without a stream, including a timeout, brings up the warning.
    if (HttpGet::open (address, bucketReadTimeoutMs).stream == nullptr)
        prompts.showWarning ("The song file cannot be reached", "It is not at its public address " + address
                                                                + " - check that the bucket is the one the player reads.");
}
