/*
 * Reads and writes the set list as numbered property keys, both in the settings and in set list
 * files. Writing puts the length, each row's path and its segue mark into a property set. A file
 * also carries every settings entry whose key contains a listed song's key, and it is saved in the
 * settings' XML form. Reading a file clamps the length, keeps only bare metadata file names placed
 * in the songs folder, and passes on only the entries that name those songs, without the playlist
 * keys.
 */
#include "SetListStore.h"
#include "base/AtomicFile.h"
#include "base/SettingsStore.h"

namespace SetListStore
{
    namespace
    {
        const juce::String lengthKey ("playlist.length");

        juce::String pathKey (int index)
        {
            return juce::String::formatted ("playlist[%d]", index);
        }

        juce::String segueKey (int index)
        {
            return juce::String::formatted ("playlist.segue[%d]", index);
        }

        juce::String fileNameOf (const juce::String& path)
        {
            // Both separators are stripped, so paths written on either platform reduce to the
            // name: "C:\x\song_a.js" and "/x/song_a.js" both give "song_a.js".
            return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        }

        juce::StringArray songKeysOf (const juce::StringArray& paths)
        {
            juce::StringArray keys;
            for (const auto& path : paths)
                if (auto key = songKeyForPath (path); key.isNotEmpty())
                    keys.addIfNotAlreadyThere (key);
            return keys;
        }

        bool keyNamesASong (const juce::String& key, const juce::StringArray& songKeys)
        {
            for (const auto& songKey : songKeys)
                if (key.contains (songKey))
                    return true;
            return false;
        }

        // A set list file comes from anywhere: a gig's list is a few hundred kilobytes at most.
        constexpr juce::int64 maxSetListFileBytes = 4 * 1024 * 1024;
        constexpr int maxSetListRows = 1000;

        /** A metadata file name without a folder part, so it cannot leave the songs folder. */
        bool isPlainSongFileName (const juce::String& name)
        {
            // Rejects a name that is only the extension and a name with an embedded NUL; names
            // reaching here already have no folder part.
            return name.endsWith (".js") && name != ".js" && ! name.containsChar (0);
        }
    }

    juce::String songKeyForPath (const juce::String& songPath)
    {
        const auto name = fileNameOf (songPath);
        // A name with no dot is kept whole. For example, "/a/song_x1.js" gives "song_x1" and then
        // "x1".
        const auto withoutExtension = name.upToLastOccurrenceOf (".", false, false);
        return withoutExtension.startsWith ("song_") ? withoutExtension.substring (5) : withoutExtension;
    }

    void writePlaylist (juce::PropertySet& store, const juce::StringArray& paths)
    {
        store.setValue (lengthKey, paths.size());
        for (int i = 0; i < paths.size(); ++i)
            store.setValue (pathKey (i), paths[i]);
    }

    void writeSegueMarks (juce::PropertySet& store, const std::vector<bool>& marks)
    {
        for (int i = 0; i < (int) marks.size(); ++i)
        {
            // An unmarked row has its entry removed, so a mark left at that index by an earlier
            // list does not carry over.
            if (marks[(size_t) i])
                store.setValue (segueKey (i), 1);
            else
                store.removeValue (segueKey (i));
        }
    }

    std::vector<PlaylistRow> readPlaylistRows (juce::PropertySet& store)
    {
        std::vector<PlaylistRow> rows;
        // The length comes from a file: it never asks for more entries than the store holds.
        const int length = juce::jlimit (0, store.getAllProperties().size(), store.getIntValue (lengthKey, 0));
        for (int i = 0; i < length; ++i)
            if (store.containsKey (pathKey (i)))
                rows.push_back ({ store.getValue (pathKey (i)), store.getIntValue (segueKey (i), 0) == 1 });
        return rows;
    }

    juce::StringArray readPlaylist (juce::PropertySet& store)
    {
        juce::StringArray paths;
        for (const auto& row : readPlaylistRows (store))
            paths.add (row.path);
        return paths;
    }

    juce::StringPairArray songEntries (juce::PropertySet& settings, const juce::StringArray& songKeys)
    {
        juce::StringPairArray entries;
        const auto& all = settings.getAllProperties();
        for (int i = 0; i < all.size(); ++i)
            if (keyNamesASong (all.getAllKeys()[i], songKeys))
                entries.set (all.getAllKeys()[i], all.getAllValues()[i]);
        return entries;
    }

    bool writeSetListFile (const juce::File& file, const juce::StringArray& paths, juce::PropertySet& settings,
                           const std::vector<bool>& segues)
    {
        juce::PropertySet contents;
        writePlaylist (contents, paths);
        writeSegueMarks (contents, segues);
        const auto entries = songEntries (settings, songKeysOf (paths));
        for (const auto& key : entries.getAllKeys())
            contents.setValue (key, entries[key]);

        // The settings file's own form, so a set list file opens as properties.
        AtomicFile::deleteLeftovers (file.getParentDirectory());   // of a save that was killed here
        // Returns false when the replacement cannot be written; a set list with no rows still
        // writes its zero length.
        return AtomicFile::replaceWithText (file, contents.createXml ("PROPERTIES")->toString()).wasOk();
    }

    SetListFileContents readSetListFile (const juce::File& file, const juce::File& songsFolder)
    {
        SetListFileContents contents;
        // A missing, oversized or unreadable file yields empty contents.
        if (! file.existsAsFile() || ! SettingsStore::isSafeToRead (file, maxSetListFileBytes))
            return contents;

        juce::PropertiesFile setListFile (file, SettingsStore::options());
        for (const auto& stored : readPlaylistRows (setListFile))
        {
            const auto name = fileNameOf (stored.path);
            // Rows past the 1000th are skipped, but the loop still runs to the end; each kept path
            // gets its mark at the same position, so paths and segues stay aligned.
            if (isPlainSongFileName (name) && contents.paths.size() < maxSetListRows)
            {
                contents.paths.add (songsFolder.getChildFile (name).getFullPathName());
                contents.segues.push_back (stored.segue);
            }
        }

        // The song keys come from the paths that were kept, so only entries of songs that passed
        // the name check are taken.
        const auto entries = songEntries (setListFile, songKeysOf (contents.paths));
        for (const auto& key : entries.getAllKeys())
            if (! key.startsWith ("playlist"))
                contents.mixEntries.set (key, entries[key]);
        return contents;
    }
}
