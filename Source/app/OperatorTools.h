#pragma once
#include "import/ImportPrompts.h"
#include "import/SongFileMaintenance.h"
#include "import/SongFilePrompts.h"
#include "online/SongUploadService.h"
#include "song/SongFileWriter.h"

/** The song file tools of the left column, the row menus and "Pro Options": importing a folder
    of WAV stems, converting a song to WAV, deleting a song's files, and the administrator's
    upload and publish to the bucket. It is the import's host: an imported song joins the
    library and the set list and is loaded. */
class OperatorTools : public ImportHost
{
public:
    /** The loaded song as the administrator's editor shows it. */
    struct LoadedSong
    {
        std::function<SongDataFields()> fields;
        std::function<const SectionModelData&()> sections;
        std::function<juce::StringArray()> stemNames;
    };

    OperatorTools (SongLibrary& library, LibraryHost& libraryHost, LoadedSong loadedSong);

    /** "Pro Options" > "Import Song Wav folder..."; its dialog opens over mainWindow's top left. */
    void importStemFolder (const juce::Component* mainWindow);

    /** "Wav": the selected row of the library (view 2) or of the set list. */
    void convertSelectedSong (bool inLibrary);
    void convertFromRowMenu (int row) { maintenance.convertFromRowMenu (row); }
    void deleteSongFiles (int listType, int row) { maintenance.deleteSongFiles (listType, row); }

    /** "Upload to S3": the loaded song's files and its entry in the song list. */
    void uploadLoadedSong();
    /** "Publish New Songs": the test list's songs join the live list. */
    void publishNewSongs();

    // ImportHost
    juce::StringArray getLibrarySongIds() override;
    void checkSongIdInCloud (const juce::String& songId) override;
    void songImported (const juce::File& songMetadataFile) override;

private:
    void refreshSongList();

    SongLibrary& library;
    LoadedSong loadedSong;
    DesktopSongFilePrompts filePrompts;
    SongFileMaintenance maintenance;
    SongUploadService uploads;
};
