/*
 * Handles the files needed before the main component exists, and removes temporary files left by
 * interrupted saves. run opens the song journal in the songs folder, writes the session start,
 * prepares the import settings file, applies the marker files and only then creates the log. The
 * delete functions return how many files went.
 */
#include "StartupFiles.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "base/AtomicFile.h"
#include "base/PlayerLog.h"
#include "base/SettingsStore.h"
#include "base/SongJournal.h"
#include "song/SongListState.h"
#include "ui/SkinColours.h"
#include "BinaryData.h"

namespace StartupFiles
{
    static constexpr auto importSettingsName = "importAAC.atoms";

    void run (juce::Time startTime)
    {
        auto songsFolder = AppFolders::getSongsFolder();

        auto& songList = songListState();
        SongJournal::instance().open (songsFolder);
        SongJournal::instance().writeSessionStart (songList.gUsingTestSongList, songList.gCurrentSongListFilename);

        // This path may be replaced by the xyz.aaa marker, since applyMarkerFiles runs after.
        appShell().gImportSettingsPath = prepareImportSettings (AppFolders::getImportSettingsFolder());
        applyMarkerFiles (songsFolder);

        PlayerLog::create (AppFolders::getLogFolder(), startTime);
    }

    juce::String prepareImportSettings (const juce::File& importSettingsFolder)
    {
        auto file = importSettingsFolder.getChildFile (importSettingsName);
        if (file.existsAsFile())
            return file.getFullPathName();

        // Whole or not at all: a cut container would be taken as the settings at every later start.
        const auto written = AtomicFile::replaceWithData (file, QvBinaryData::importAAC_atoms, (size_t) QvBinaryData::importAAC_atomsSize);
        if (written.failed())
            plog (written.getErrorMessage());
        // Empty both after a fresh write and after a failed one, so gImportSettingsPath stays
        // empty on that start.
        return {};
    }

    juce::String cleanedMarkerText (const juce::File& markerFile)
    {
        // Only spaces and tabs are cut at the start, while trimEnd removes any trailing white
        // space, such as a final newline.
        return markerFile.loadFileAsString().trimCharactersAtStart (" \t").trimEnd();
    }

    void applyMarkerFiles (const juce::File& songsFolder)
    {
        auto& shell = appShell();

        auto importName = songsFolder.getChildFile ("xyz.aaa");
        if (importName.existsAsFile())
            shell.gImportSettingsPath = AppFolders::getImportSettingsFolder()
                                            .getChildFile (cleanedMarkerText (importName)).getFullPathName();

        if (songsFolder.getChildFile ("xyz.cst").existsAsFile())
            shell.gPlayerType = 2;

        SkinColours::loadFromSongsFolder (songsFolder);

        // The default is set first, so a missing xyz.www leaves song_*.js; an existing one
        // replaces it with its cleaned text, even an empty one.
        shell.gSongWildcard = "song_*.js";
        auto wildcard = songsFolder.getChildFile ("xyz.www");
        if (wildcard.existsAsFile())
            shell.gSongWildcard = cleanedMarkerText (wildcard);
    }

    int deleteLeftoverWrites (const juce::File& settingsFile, const juce::File& documentsFolder)
    {
        const int deleted = SettingsStore::deleteLeftoverTemporaries (settingsFile) + AtomicFile::deleteLeftovers (documentsFolder);
        // One log line for both places, written only when at least one file went.
        if (deleted > 0)
            plog ("deleted " + juce::String (deleted) + " temporary files of unfinished saves");
        return deleted;
    }

    int deleteTemporaryFiles (const juce::File& songsFolder)
    {
        int deleted = 0;
        for (auto& f : songsFolder.findChildFiles (juce::File::findFiles, false, "tmp*.tmp"))
        {
            if (! AtomicFile::isLeftover (f))
                continue;   // a qzm build into the songs folder is writing it now
            plog ("deleting temporary file " + f.getFullPathName());
            // Only files whose deletion succeeded are counted.
            if (f.deleteFile())
                ++deleted;
        }
        return deleted;
    }
}
