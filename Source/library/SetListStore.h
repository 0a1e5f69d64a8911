#pragma once
#include <juce_data_structures/juce_data_structures.h>
#include <vector>

class SongListModel;

/** Where the set list is kept: the settings store ("playlist.length", "playlist[%d]"), set list
    files (".qzmsl", the same keys plus the songs' saved mixes) and the total time label's text. */
namespace SetListStore
{
    /** The song key of a row: its metadata (or movie) file name without the extension and without
        the "song_" prefix ("song_sqzm0089_0301.js" gives "sqzm0089_0301"). */
    juce::String songKeyForPath (const juce::String& songPath);

    /** The set list's metadata file paths, in row order. */
    juce::StringArray setListPaths (const SongListModel& setList);

    /** The set list's segue marks, in row order. */
    std::vector<bool> setListSegues (const SongListModel& setList);

    /** Writes the length and one path entry per row (stale entries beyond the length stay). */
    void writePlaylist (juce::PropertySet& store, const juce::StringArray& paths);

    /** The rows that run straight into the next one ("playlist.segue[%d]" = 1 beside the row's path;
        unmarked rows have no entry, so a build that does not know the mark reads the list as before). */
    void writeSegueMarks (juce::PropertySet& store, const std::vector<bool>& marks);

    /** One stored row: its metadata file path and whether it segues into the next row. */
    struct PlaylistRow
    {
        juce::String path;
        bool segue = false;
    };

    /** The stored rows as readPlaylist reads them, each with its mark (none in older stores). */
    std::vector<PlaylistRow> readPlaylistRows (juce::PropertySet& store);

    /** The paths stored under "playlist[0]" .. "playlist[length - 1]"; empty when the length is absent or 0.
        Entries that are absent are skipped, so a length larger than the store reads only what is there. */
    juce::StringArray readPlaylist (juce::PropertySet& store);

    /** The settings entries whose key contains one of the song keys (the songs' saved mixes). */
    juce::StringPairArray songEntries (juce::PropertySet& settings, const juce::StringArray& songKeys);

    /** Writes a set list file: the playlist keys and every settings entry of the listed songs.
        An existing file is replaced whole and at once (never left half written), not merged;
        what a killed save left in the folder is removed first. Returns whether it was written. */
    bool writeSetListFile (const juce::File& file, const juce::StringArray& paths, juce::PropertySet& settings,
                           const std::vector<bool>& segues = {});

    /** What a set list file holds. */
    struct SetListFileContents
    {
        juce::StringArray paths;         ///< the metadata files, taken from the songs folder
        std::vector<bool> segues;        ///< beside each path: the row runs into the next
        juce::StringPairArray mixEntries;   ///< entries of the listed songs, ready for the settings
    };

    /** Reads a set list file. A stored path counts only by its file name, which is looked up in
        the songs folder, and only entries whose key names a listed song are taken, so a file from
        elsewhere can neither point outside the songs folder nor overwrite other settings. A file
        over 4 MB, or not UTF-8 text (the framework's binary forms), holds no set list; at most 1000
        rows are read. */
    SetListFileContents readSetListFile (const juce::File& file, const juce::File& songsFolder);

    /** The set list's total length, "%02d:%02d" of whole seconds summed (each row's fraction
        dropped); "--:--" for an empty set list. */
    juce::String totalTimeText (const SongListModel& setList);
}
