/*
 * Converts a song's AAC movie to a WAV movie and deletes a song's files, asking questions and
 * showing progress and alerts through SongFilePrompts and updating the lists through SongLibrary.
 * For a conversion, convert checks the row and files and locateForConversion derives the new
 * names. convertMovie then builds and verifies the new movie as the progress window's work, and
 * writeNewMetadata writes the rewritten song file and reads it back. Only then is the row replaced
 * and, for the Wav button, the old files deleted. deleteSongFiles parks the movie, deletes the
 * metadata file, then either renames the movie for removal at the next start or puts it back.
 */
#include "SongFileMaintenance.h"
#include "base/PlayerLog.h"
#include "engine/MovieFile.h"
#include "SongMovieAssembly.h"
#include "online/SongFileNames.h"
#include "online/UserState.h"
#include "song/SongFileText.h"
#include "song/SongFileWriter.h"

namespace
{
    // Format codes in names: a name ending "_0301.js" or "_0301.qzm" is the AAC version, and the
    // same name with "_0401" is the WAV version.
    const juce::String aacCode { "_0301" }, wavCode { "_0401" };
    // Above this level the set list offers to remove the song from the song list too.
    constexpr int highestLevelWithoutSongListRemoval = 2;
    // Button results of the delete question.
    constexpr int cancelResult = 0, deleteResult = 1, deleteAndUnlistResult = 2;

    const juce::KeyPress returnKey { juce::KeyPress::returnKey }, escapeKey { juce::KeyPress::escapeKey };

    bool isPlainName (const juce::String& name)
    {
        // The name must also come through createLegalFileName unchanged, which rules out path
        // separators and other characters illegal in a file name.
        return SongFileNames::isPlainFileName (name) && name == juce::File::createLegalFileName (name);
    }

    /** Every movie the program makes: ".qzm" from imports with AAC and conversions, ".mov" from
        imports of uncompressed stems. */
    bool isDeletableMovieName (const juce::String& name)
    {
        // Compared in lower case; the dot is part of the extension taken.
        const auto extension = name.fromLastOccurrenceOf (".", true, false).toLowerCase();
        return isPlainName (name) && (extension == ".qzm" || extension == ".mov");
    }

    /** The name with the AAC format code replaced; the folder part is never rewritten. */
    juce::File wavVersionOf (const juce::File& file, const juce::String& suffix)
    {
        // Only the code directly before the suffix is replaced: "song_7_0301.js" becomes
        // "song_7_0401.js".
        return file.getSiblingFile (file.getFileName().replace (aacCode + suffix, wavCode + suffix));
    }

    /** The song ID part of a metadata file name: "song_" + ID + ".js". */
    juce::String songIdOfMetadataFile (const juce::String& songPath)
    {
        // "/songs/song_abc.js" gives "abc".
        return juce::File (songPath).getFileNameWithoutExtension().fromFirstOccurrenceOf ("song_", false, false);
    }
}

SongFileMaintenance::SongFileMaintenance (SongLibrary& l, LibraryHost& h, SongFilePrompts& p)
    : library (l), host (h), prompts (p)
{
}

//==============================================================================
int SongFileMaintenance::expectedWavMegabytes (double songSeconds)
{
    // An estimate from the song's length, truncated: 200 seconds gives 476.
    return (int) (songSeconds * 2.38);
}

int SongFileMaintenance::existingMegabytes (juce::int64 movieBytes)
{
    // Truncates: 5,120,000 bytes gives 5.
    return (int) (movieBytes / 1024000);
}

juce::String SongFileMaintenance::rewriteForWav (const juce::String& text)
{
    // Only codes followed by a quote or a dot change, so quoted IDs and file names with extensions
    // are rewritten.
    auto result = text.replace (aacCode + "'", wavCode + "'").replace (aacCode + ".", wavCode + ".");
    const int mix = result.indexOf ("'mix':");
    // The first comma after "'mix':" ends its value, and " (WAV)" goes one character before it,
    // inside the closing quote: 'mix':'Song', becomes 'mix':'Song (WAV)',. Nothing is added when
    // there is no such comma or no room for a value.
    const int comma = mix < 0 ? -1 : result.indexOf (mix, ",");
    if (comma > mix + 6)
        result = result.substring (0, comma - 1) + " (WAV)" + result.substring (comma - 1);
    return result;
}

SongFileMaintenance::ConversionFiles SongFileMaintenance::locateForConversion (const juce::File& metadataFile)
{
    ConversionFiles files;
    files.metadata = metadataFile;
    const auto movieName = SongFileNames::movieNameFromSongFileText (SongFileText::loadText (metadataFile));

    // The checks run in order and only the first failure is reported; new names are derived only
    // once the movie name is plain and both names carry the AAC code.
    if (! isDeletableMovieName (movieName))
        files.problem = "The song file name is not valid !";
    else if (! metadataFile.getFileName().contains (aacCode + ".js") || ! movieName.endsWith (aacCode + ".qzm"))
        files.problem = "This song cannot be converted to Wav !";
    else
    {
        // getSiblingFile keeps the movie in the metadata file's folder, and the plain-name check
        // keeps the name from leading out of it.
        files.movie = metadataFile.getSiblingFile (movieName);
        files.newMetadata = wavVersionOf (metadataFile, ".js");
        files.newMovie = wavVersionOf (files.movie, ".qzm");
        if (! files.movie.existsAsFile())
            files.problem = "The song file is missing !";
        else if (files.newMetadata.exists() || files.newMovie.exists())
            files.problem = "The Wav version of this song already exists !";
    }
    return files;
}

bool SongFileMaintenance::convertMovie (const juce::File& oldMovie, const juce::File& newMovie,
                                        const std::atomic<bool>& cancel, juce::String& error)
{
    BuildProgress progress;
    progress.cancel = &cancel;
    // A non-zero result is failure, with error filled in by the converter.
    if (convertSongToWav (oldMovie, newMovie, progress, &error) != 0)
        return false;

    auto movie = MovieFile::open (newMovie, error);
    // The new movie counts as whole only when it opens and lists at least one track.
    const bool whole = movie != nullptr && ! movie->getInfo().tracks.empty();
    // Closes the new movie before it may be deleted below.
    movie.reset();
    // A cancel that arrives after a successful build still discards the new movie.
    if (whole && ! cancel.load())
        return true;

    if (cancel.load())
        error = "cancelled";
    newMovie.deleteFile();
    return false;
}

juce::File SongFileMaintenance::temporaryNameForDeletedMovie (const juce::File& metadataFile)
{
    // A fresh UUID keeps the name unique within the folder.
    return metadataFile.getSiblingFile ("tmpsong_" + juce::Uuid().toString() + ".tmp");
}

//==============================================================================
void SongFileMaintenance::convertSong (SongListModel& model)
{
    auto* table = model.getTable();
    // With no table the row is -1.
    const int row = table != nullptr ? table->getSelectedRow() : -1;
    convert (model, row, Caller::wavButton);
}

void SongFileMaintenance::convertFromRowMenu (int row)
{
    convert (library.getSetListModel(), row, Caller::rowMenu);
}

bool SongFileMaintenance::refuse (Caller caller, const juce::String& title, const juce::String& text)
{
    // Every refusal is logged, but only the Wav button shows it; refusals from the row menu are
    // silent.
    plog ("*** song conversion refused: " + title + " " + text);
    if (caller == Caller::wavButton)
        prompts.showAlert (title, text);
    return false;
}

void SongFileMaintenance::convert (SongListModel& model, int row, Caller caller)
{
    if (! model.isValidRow (row))
    {
        refuse (caller, "Please select a song to convert", {});
        return;
    }

    const auto song = model.getRecord (row);
    const juce::File metadata (song.songPath);
    // The row menu unloads the song before any check; the Wav button unloads it only after the
    // user agrees to the size question.
    if (caller == Caller::rowMenu)
        host.unloadCurrentSong();

    if (! juce::File::isAbsolutePath (song.songPath) || ! metadata.existsAsFile())
    {
        refuse (caller, "Something is wrong", "The song .js file is missing !");
        return;
    }
    // A name that already carries the WAV code is refused before its files are looked up.
    if (metadata.getFileName().contains (wavCode + ".js"))
    {
        refuse (caller, "This song has alread been converted to Wav !", {});
        return;
    }

    const auto files = locateForConversion (metadata);
    if (files.problem.isNotEmpty())
    {
        refuse (caller, "Something is wrong", files.problem);
        return;
    }

    if (caller == Caller::wavButton)
    {
        if (! askSizeQuestion (files, song))
            return;
        host.unloadCurrentSong();
    }

    // The work captures files by reference and reports whether the new movie was built and
    // verified.
    const bool converted = prompts.runWithProgress ("Converting song to WAV...", [&files] (WorkControl& control)
    {
        control.setProgress (-1.0);
        control.setStatus ("Converting song...");
        juce::String error;
        const bool ok = convertMovie (files.movie, files.newMovie, control.cancel, error);
        if (! ok)
            plog ("*** song conversion failed: " + error);
        control.setStatus ("Finishing off...");
        return ok;
    });

    // The metadata file is written only after the movie; either failure removes the new movie, so
    // no half pair stays behind.
    if (! converted || ! writeNewMetadata (files))
    {
        files.newMovie.deleteFile();
        prompts.showAlert ("Song download did not complete", "The conversion process failed or was cancelled");
        return;
    }

    // The list row switches to the new song file before any old file is removed.
    replaceRow (model, row, files.newMetadata);

    if (caller == Caller::wavButton)
    {
        // Each old file is tried, whatever became of the other.
        for (auto& oldFile : { files.metadata, files.movie })
            if (! oldFile.deleteFile())
                plog ("*** the converted song's old file could not be deleted: " + oldFile.getFullPathName());
        prompts.showAlert ("Song has been converted to WAV format", {});
    }
    else
    {
        // The row menu keeps the AAC files beside the WAV ones.
        prompts.showAlert ("Song converted to WAV format", "The song can now be added to the playlist");
    }
}

bool SongFileMaintenance::askSizeQuestion (const ConversionFiles& files, const SongRecord& song)
{
    const auto seconds = SongFileText::readSeconds (song.length);
    const auto text = juce::String ("This will give smoother audio but will take up more hard drive space.\n")
                    + "The existing file is " + juce::String (existingMegabytes (files.movie.getSize())) + "Mb.\n"
                    + "The new file is expected to be about " + juce::String (expectedWavMegabytes (seconds)) + "Mb.\n"
                    + "Do you want to continue ?";
    // Only the ok button returns 1; escape or any other way of closing counts as no.
    return prompts.askQuestion ("You are about to convert this song to wav.", text,
                                { { "ok", 1, returnKey }, { "cancel", 0, escapeKey } }) == 1;
}

bool SongFileMaintenance::writeNewMetadata (const ConversionFiles& files)
{
    const auto text = rewriteForWav (SongFileText::loadText (files.metadata));
    const auto written = replaceFileContent (files.newMetadata, text);
    // The write counts only when reading the file back gives exactly the text; otherwise the
    // partial file is removed.
    if (written.wasOk() && SongFileText::loadText (files.newMetadata) == text)
        return true;

    plog ("*** the converted song's metadata file could not be written: " + written.getErrorMessage());
    files.newMetadata.deleteFile();
    return false;
}

void SongFileMaintenance::replaceRow (SongListModel& model, int row, const juce::File& newMetadata)
{
    auto& setList = library.getSetList();
    // Set list rows are edited in place; any other model is rebuilt from the library, with the
    // same row reselected and clamped to the last row.
    if (&model == &library.getSetListModel())
    {
        if (row == setList.getSelectedRow())
            setList.removeSelectedRow();
        else
            setList.removeRow (row);
        setList.addSong (newMetadata.getFullPathName());
        setList.set_playlist();
    }
    else
    {
        library.initSongLib();
        if (auto* table = model.getTable())
            table->selectRow (juce::jmin (row, model.getLastRowIndex()));
    }
}

//==============================================================================
int SongFileMaintenance::askDeleteQuestion (int listType)
{
    std::vector<QuestionButton> buttons { { "cancel", cancelResult, escapeKey }, { "delete song", deleteResult, returnKey } };
    // The third button has no key and appears only for the set list and a user level above 2.
    if (listType == setList && userState().gUserLevel > highestLevelWithoutSongListRemoval)
        buttons.push_back ({ "delete song and remove from song list", deleteAndUnlistResult, {} });
    return prompts.askQuestion ("Are you sure ?", {}, buttons);
}

void SongFileMaintenance::deleteSongFiles (int listType, int row)
{
    auto& model = listType == setList ? library.getSetListModel() : library.getLibraryModel();
    // The question comes before the row is read; an invalid row gives an empty record, so nothing
    // is deleted.
    const int answer = askDeleteQuestion (listType);
    const auto song = model.isValidRow (row) ? model.getRecord (row) : SongRecord();
    const juce::File metadata (juce::File::isAbsolutePath (song.songPath) ? song.songPath : juce::String());

    // Files are touched only when the user confirmed, the path does not start with "songs/" and
    // the metadata file exists; the row goes only once the movie has been moved away.
    if (answer != cancelResult && ! song.songPath.startsWith ("songs/") && metadata.existsAsFile())
    {
        const auto movieName = SongFileNames::movieNameFromSongFileText (SongFileText::loadText (metadata));
        const auto movie = metadata.getSiblingFile (movieName);
        if (! isDeletableMovieName (movieName))
            plog ("*** deleteSongFiles: the song file names no valid movie: " + movieName);
        else if (movie.existsAsFile() && moveMovieAway (metadata, movie))
            removeRow (listType, row);
    }

    // The song list removal is requested even when no files were deleted; the ID falls back to the
    // metadata file's name.
    if (answer == deleteAndUnlistResult && onRemoveFromSongList)
        onRemoveFromSongList (song.songId.isNotEmpty() ? song.songId : songIdOfMetadataFile (song.songPath));

    // The library is rebuilt after every call, a cancel included.
    library.initSongLib();
}

bool SongFileMaintenance::moveMovieAway (const juce::File& metadata, const juce::File& movie)
{
    // The movie takes the temporary name that the next start removes only once its metadata file is
    // gone: until then it waits under a name nothing removes, in case it cannot be put back.
    const auto parked = movie.getSiblingFile (movie.getFileName() + ".deleting").getNonexistentSibling (false);
    // getNonexistentSibling keeps an earlier parked movie of the same name from being overwritten.
    if (moveFile (movie, parked))
    {
        if (metadata.deleteFile())
        {
            // With the metadata file gone, the parked movie is renamed for removal at the next
            // start, or deleted if that rename fails; either way the delete counts as done.
            if (! moveFile (parked, temporaryNameForDeletedMovie (metadata)) && ! parked.deleteFile())
                plog ("*** the deleted song's movie stays as " + parked.getFullPathName());
            return true;
        }
        // The metadata file stayed, so the movie goes back under its own name.
        if (! moveFile (parked, movie))
            plog ("*** the song's movie could not be put back and stays as " + parked.getFullPathName());
    }

    // Reached when the movie could not be parked or the metadata file could not be deleted.
    prompts.showAlert ("Cannot delete song file.",
                       "Please remove song from the playlist, restart the player and then delete the song file in the Library");
    return false;
}

void SongFileMaintenance::removeRow (int listType, int row)
{
    // The selected row of the set list is removed through removeSelectedRow, any other through
    // removeRow; the library instead removes the row and reselects the same position, clamped to
    // the last row.
    if (listType == setList)
    {
        auto& list = library.getSetList();
        if (row == list.getSelectedRow())
            list.removeSelectedRow();
        else
            list.removeRow (row);
        return;
    }

    auto& model = library.getLibraryModel();
    model.removeRow (row);
    if (auto* table = model.getTable())
        table->selectRow (juce::jmin (row, model.getLastRowIndex()));
}
