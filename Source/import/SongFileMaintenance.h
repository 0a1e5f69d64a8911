#pragma once
#include "SongFilePrompts.h"
#include "library/SongLibrary.h"

/** Converting a song's AAC movie to uncompressed WAV audio and deleting a song's files, with their
    questions, progress window and result boxes. A song's old files are only ever removed once its
    new files have been written and read back, and a name taken from a song file can never point
    outside the song file's folder. Message thread only; the conversion itself runs on the progress
    window's thread. */
class SongFileMaintenance
{
public:
    SongFileMaintenance (SongLibrary& library, LibraryHost& host, SongFilePrompts& prompts);

    /** The "Wav" button: converts the selected row of the set list or the library, asking first
        and removing the AAC files after success. */
    void convertSong (SongListModel& model);

    /** The set list's row menu item "Convert Song to WAV": converts without asking and keeps the
        AAC files beside the new ones. */
    void convertFromRowMenu (int row);

    /** The row menu item "Delete Song Files" of the library (list type 1) or the set list (2). */
    void deleteSongFiles (int listType, int row);

    /** Called with the song's ID when the administrator chose "delete song and remove from song list". */
    std::function<void (const juce::String& songId)> onRemoveFromSongList;

    /** Renames a file (the delete's moves); true when it was renamed. */
    std::function<bool (const juce::File& from, const juce::File& to)> moveFile
        = [] (const juce::File& from, const juce::File& to) { return from.moveFileTo (to); };

    /** The files of one conversion, or why the song cannot be converted. */
    struct ConversionFiles
    {
        juce::File metadata, movie, newMetadata, newMovie;
        juce::String problem;   ///< empty when the song can be converted
    };

    /** Locates a song's files from its metadata file and derives the WAV names: the movie must be a
        plain name in the metadata file's folder ending "_0301.qzm", the metadata file's name must
        carry "_0301" and neither new file may exist yet. */
    static ConversionFiles locateForConversion (const juce::File& metadataFile);

    /** Re-encodes the movie as PCM, then opens the new movie to prove it is whole. On failure or
        cancel no new movie is left behind. */
    static bool convertMovie (const juce::File& oldMovie, const juce::File& newMovie,
                              const std::atomic<bool>& cancel, juce::String& error);

    /** The metadata text of the WAV version: format codes "_0301" -> "_0401", " (WAV)" after the title. */
    static juce::String rewriteForWav (const juce::String& text);

    /** The size question's figures in megabytes. */
    static int expectedWavMegabytes (double songSeconds);
    static int existingMegabytes (juce::int64 movieBytes);

    /** The name a deleted movie waits under until the next start removes it. */
    static juce::File temporaryNameForDeletedMovie (const juce::File& metadataFile);

private:
    enum class Caller { wavButton, rowMenu };

    void convert (SongListModel& model, int row, Caller caller);
    bool refuse (Caller caller, const juce::String& title, const juce::String& text);
    bool askSizeQuestion (const ConversionFiles& files, const SongRecord& song);
    bool writeNewMetadata (const ConversionFiles& files);
    void replaceRow (SongListModel& model, int row, const juce::File& newMetadata);
    bool moveMovieAway (const juce::File& metadataFile, const juce::File& movie);
    void removeRow (int listType, int row);
    int askDeleteQuestion (int listType);

    SongLibrary& library;
    LibraryHost& host;
    SongFilePrompts& prompts;
};
