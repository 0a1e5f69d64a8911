/*
 * Builds the library's rows from two sources: the JSON array in the local copy of the remote song
 * list, and the metadata files found in the songs folder. initSongLib empties the model, lists the
 * local files, adds one row per remote entry, sorts those rows by title, then appends the local
 * files the remote pass did not take in. The merged list links the two passes, so a file applied
 * to a remote row is not added a second time. Local-only songs therefore end up after the sorted
 * remote rows, in path order.
 */
#include "SongLibraryReader.h"
#include "NoStemStrips.h"
#include "SongListSort.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"
#include "song/SongDataReader.h"
#include "song/SongListState.h"

namespace SongLibraryReader
{
    namespace
    {
        // The search does not descend into subfolders. Sorting by path gives the local pass the
        // same order on every run, whatever order the file system lists files in.
        juce::Array<juce::File> localSongFiles (const juce::File& songsFolder, const juce::String& wildcard)
        {
            auto files = songsFolder.findChildFiles (juce::File::findFiles, false, wildcard);
            files.sort();
            return files;
        }

        /** The user holds the WAV version of a remote song: some local file names both. */
        bool wavVersionIsLocal (const juce::String& songId, const juce::Array<juce::File>& localFiles)
        {
            // Example: songId "abc_0301" becomes "abc_0401", and any local path containing both
            // "_0401" and "abc_0401" counts as a match.
            const auto wavId = songId.replace ("_0301", "_0401");
            for (const auto& file : localFiles)
            {
                const auto path = file.getFullPathName();
                if (path.contains ("_0401") && path.contains (wavId))
                    return true;
            }
            return false;
        }

        juce::File metadataFileFor (const juce::File& songsFolder, const juce::String& songId)
        {
            return songsFolder.getChildFile ("song_" + songId + ".js");
        }

        /** Adds the remote rows; returns the local files merged into them. */
        juce::Array<juce::File> addRemoteRows (SongListModel& library, const juce::File& songsFolder,
                                               const juce::Array<juce::var>& entries,
                                               const juce::Array<juce::File>& localFiles)
        {
            // Files whose contents were applied to a remote row; addLocalRows skips them so the
            // same song does not get two rows.
            juce::Array<juce::File> merged;
            for (const auto& entry : entries)
            {
                const auto songId = entry.getProperty ("songId", {}).toString();
                // A skipped entry never gets a row at all, so nothing has to be removed later.
                if (wavVersionIsLocal (songId, localFiles))
                {
                    plog ("*** initSongLib: WAV version held locally, " + songId);
                    continue;
                }

                // readSongMeta appends the entry's row first, so getLastRowIndex below names that
                // new row. updateSongData then overlays the local file onto it, and only a
                // successful overlay counts the file as merged.
                readSongMeta (library, entry);
                const auto local = metadataFileFor (songsFolder, songId);
                if (local.existsAsFile() && updateSongData (library, local, library.getLastRowIndex()))
                    merged.add (local);
            }
            return merged;
        }

        void addLocalRows (SongListModel& library, const juce::Array<juce::File>& localFiles,
                           const juce::Array<juce::File>& listed)
        {
            NoStemStrips noStrips;
            for (const auto& file : localFiles)
            {
                const auto path = file.getFullPathName();
                if (listed.contains (file))
                    continue;
                // A "_0301.js" file is left out when the same path ending in "_0401.js" exists in
                // the folder, so only that counterpart can get a row.
                if (path.contains ("_0301.js") && juce::File (path.replace ("_0301.js", "_0401.js")).existsAsFile())
                    continue;
                readSongData (library, file, noStrips);
            }
        }
    }

    juce::Array<juce::var> readSongListCopy (const juce::File& listFile)
    {
        // Every failure returns an empty array: a missing file, unparsable text, or a JSON value
        // that is not an array (an object, say).
        if (! listFile.existsAsFile())
            return {};
        const auto parsed = juce::JSON::parse (listFile.loadFileAsString());
        if (auto* entries = parsed.getArray())
            return *entries;
        return {};
    }

    void initSongLib (SongListModel& library, const juce::File& songsFolder,
                      const juce::String& listFileName, const juce::String& wildcard)
    {
        library.resetList();
        const auto localFiles = localSongFiles (songsFolder, wildcard);
        const auto entries = readSongListCopy (songsFolder.getChildFile (listFileName));
        plog ("*** initSongLib remote entries = " + juce::String (entries.size())
              + ", local files = " + juce::String (localFiles.size()));

        const auto merged = addRemoteRows (library, songsFolder, entries, localFiles);
        // The sort runs before the local pass, so only the remote rows are ordered by title.
        // sortBy also records title ascending as the column that sortByCurrentColumn repeats
        // later.
        library.sortBy (SongListSort::titleColumn, true);
        addLocalRows (library, localFiles, merged);
        // A single refresh after both passes, rather than one per added row.
        library.refreshTable();
    }

    void initSongLib (SongListModel& library)
    {
        // The list file name and wildcard are read from the shared state on each call, so a change
        // takes effect the next time the library is filled.
        initSongLib (library, AppFolders::getSongsFolder(), songListState().gCurrentSongListFilename,
                     appShell().gSongWildcard);
    }
}
