/*
 * Drives one import of a folder of WAV stems as a song, with the steps in a fixed order.
 * passGuards asks about an unuploaded song or the live list. chooseFolder picks and checks the
 * folder and seeds the dialog model. prepareDialog fills and orders the stem table, and runDialog
 * loops until OK passes confirmDialog or the user cancels. convert then runs ImportJob under the
 * progress prompt, and writeSong writes the song file. Members such as wavFolder, ciLen,
 * markerFile, model, songFile, movieFile, addCountIn and stemNames are set by earlier steps and
 * read by later ones, so the steps cannot be reordered.
 */
#include "SongImporter.h"
#include "ImportFolder.h"
#include "SongIdRules.h"
#include "StemNameRules.h"
#include "base/PlayerLog.h"
#include "base/SongJournal.h"
#include "library/LibraryState.h"
#include "online/RemoteSongListState.h"
#include "online/UserState.h"
#include "song/SongFileWriter.h"
#include "song/SongListState.h"

namespace
{
    constexpr int maxStems = 14;
    constexpr int administratorLevel = 99;
    // In bytes: a count-in file whose size is within 100 bytes of the click file's size is treated
    // as a copy of it by applyCountInCopyCheck.
    constexpr juce::int64 countInCopySizeTolerance = 100;

    // Shared by every importer in the process. It is appended after the time in provisional IDs,
    // so two runs in the same millisecond still get different IDs.
    std::atomic<int> runCounter { 0 };

    const juce::String continueText ("Click ok to continue, cancel to abort");
    const juce::String abortedText ("The conversion was aborted");

    int userLevel() { return userState().gUserLevel; }

    /** Text for the song file's quoted values: quotes, backslashes and control characters
        would end a value early. */
    juce::String safeText (const juce::String& text)
    {
        juce::String clean;
        // Drops every character below space, DEL, both quote marks and the backslash, then trims.
        // For example, Don't "Stop" becomes Dont Stop.
        for (auto c : text)
            if (c >= 0x20 && c != 0x7f && c != '\'' && c != '"' && c != '\\')
                clean += c;
        return clean.trim();
    }

    /** The song length as printf's %g writes it (six significant digits). */
    juce::String lengthText (double seconds)
    {
        char buffer[32];
        // For example, 215.3333333 is written as "215.333" and 240.0 as "240".
        std::snprintf (buffer, sizeof (buffer), "%g", seconds);
        return buffer;
    }
}

juce::String ImportDialogModel::optionText (int stemOption)
{
    switch (stemOption)
    {
        case 1: return "Do not change stem names";
        case 2: return "Remove leading digits from stem names";
        case 3: return "Remove leading digits from stem names and convert to AAC";
        case 4: return "Use table to manage stem import";
        default: return {};
    }
}

SongImporter::SongImporter (ImportPrompts& p, ImportHost& h, const juce::File& songs, const juce::File& settings)
    : prompts (p), host (h), songsFolder (songs), importSettingsFolder (settings)
{
}

void SongImporter::resetRunCounter()
{
    runCounter = 0;
}

void SongImporter::journal (const juce::String& text)
{
    SongJournal::instance().write (SongJournal::timeStamp() + ": " + text + "\n");
}

SongImporter::Outcome SongImporter::fail (const juce::String& title, const juce::String& reason)
{
    // Journals first, then shows the same reason. It returns Outcome::failed so a caller can end
    // with a single return statement.
    journal ("import failed: " + reason);
    prompts.showWarning (title, reason);
    return Outcome::failed;
}

SongImporter::Outcome SongImporter::convertCorvelMusicFolderToSong()
{
    // A guard answered with cancel ends as cancelled; refused is used only for folders that cannot
    // be imported.
    if (! passGuards())
        return Outcome::cancelled;

    if (const auto earlyEnd = chooseFolder())
        return *earlyEnd;

    prepareDialog();
    const bool confirmed = runDialog();
    // Journaled whether or not the dialog was confirmed, so a cancelled import still records the
    // fields that were entered.
    journal ("doConvert = " + juce::String (confirmed ? 1 : 0) + ", songid = " + model.fields.songId
             + ", title = " + model.fields.title + ", artist = " + model.fields.artist);
    if (! confirmed)
        return Outcome::cancelled;

    return convert();
}

bool SongImporter::passGuards()
{
    // gSongNotUploaded is set by writeSong after every successful import, so the next import asks
    // first.
    if (libraryState().gSongNotUploaded
        && ! prompts.askOkCancel ("The last song you processed has not been uploaded to S3", continueText))
        return false;

    // Only administrators (level 99) who are on the live song list get this second question.
    if (userLevel() == administratorLevel && ! songListState().gUsingTestSongList
        && ! prompts.askOkCancel ("You are using the LIVE song list ! You will probably want to switch to the test song list",
                                  continueText))
        return false;

    return true;
}

std::optional<SongImporter::Outcome> SongImporter::chooseFolder()
{
    // Computed before the folder is chosen and only for level 3 and above. It replaces the
    // provisional ID further down; lower levels get an empty string here.
    const auto nextId = userLevel() >= 3 ? SongIdRules::nextFreeSongId (host.getLibrarySongIds(),
                                                                        songListState().gUsingTestSongList,
                                                                        remoteSongListState().gMaxLiveSongId)
                                         : juce::String();
    plog ("*** next free song ID = " + nextId);

    wavFolder = prompts.chooseFolder ("Please select the folder containing the song you want to import...",
                                      juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    // A chooser that returns anything other than a directory, for instance when it is dismissed,
    // ends the import as cancelled.
    if (! wavFolder.isDirectory())
        return Outcome::cancelled;

    const int wavCount = StemTable::findWavFiles (wavFolder).size();
    if (wavCount == 0)
    {
        prompts.showWarning ("No WAV files found in folder!", abortedText);
        return Outcome::refused;
    }
    // The limit of 14 matches the most tracks the player supports; the count is checked before any
    // stem is scanned.
    if (wavCount > maxStems)
    {
        prompts.showWarning ("Sorry - there are " + juce::String (wavCount)
                                 + " WAV files but the player supports a maximum of " + juce::String (maxStems),
                             abortedText);
        return Outcome::refused;
    }

    juce::String ciProblem;
    ciLen = ImportFolder::readCountInLength (wavFolder, ciProblem);
    // A count-in problem is only journaled; the import goes on without a count-in length.
    if (ciProblem.isNotEmpty())
        journal (ciProblem + ": no count-in length");
    markerFile = ImportFolder::findMarkerFile (wavFolder);
    journal ("orig path = '" + wavFolder.getFullPathName() + "'");

    model.folderName = wavFolder.getFileName();
    // The run counter advances on every folder that gets this far. For level 3 and above, the ID
    // set here and anything parseFolderName puts in is overwritten by the next free ID.
    model.fields.songId = SongIdRules::provisionalSongId (juce::Time::currentTimeMillis(), runCounter++);
    parseFolderName (model.folderName, model.fields);
    if (userLevel() >= 3)
        model.fields.songId = nextId;
    // Levels below 3 see options 1 to 2 with 1 preselected; level 3 and above see all four with
    // the stem table (4) preselected.
    model.highestOption = userLevel() >= 3 ? 4 : 2;
    model.stemOption = userLevel() >= 3 ? 4 : 1;
    return std::nullopt;
}

void SongImporter::prepareDialog()
{
    model.table = StemTable::scanFolder (wavFolder);
    // cleanStemNames must run before ordering and dry exclusion, because both of those match on
    // newname, which it sets.
    StemNameRules::cleanStemNames (model.table);
    StemNameRules::orderStems (model.table, StemNameRules::readStemPositionList (importSettingsFolder.getChildFile ("stemlist.csv")));
    StemNameRules::readGroupList (importSettingsFolder.getChildFile ("grouplist.csv"));
    StemNameRules::excludeDryStems (model.table);
    // The count-in length becomes the offset of whichever row ends up first after ordering; for
    // example, a ciLen of 2.5 gives that row an offset of 2.5.
    if (ciLen && model.table.size() > 0)
        model.table.rows.front().offset = *ciLen;
}

bool SongImporter::runDialog()
{
    for (;;)
    {
        // Every pass shows the dialog again with the model as left. Re-parsing the folder name and
        // a rejected OK both loop back, so only cancel or a confirmed OK leave the loop.
        switch (prompts.runImportDialog (model))
        {
            case ImportPrompts::DialogButton::cancel:
                return false;

            case ImportPrompts::DialogButton::parseFolderName:
            {
                parseFolderName (model.folderName, model.fields);
                // Rounds the decade down by its first three characters: "1987" becomes "1980", and
                // an empty decade becomes "0".
                model.fields.decade = model.fields.decade.substring (0, 3) + "0";
                journal ("modified folderName = '" + model.folderName + "'");
                break;
            }

            case ImportPrompts::DialogButton::ok:
                if (confirmDialog())
                    return true;
                break;
        }
    }
}

bool SongImporter::confirmDialog()
{
    // Trimmed before the check so surrounding spaces do not fail it; the trimmed ID is kept in the
    // model.
    model.fields.songId = model.fields.songId.trim();
    if (! SongIdRules::isValidSongId (model.fields.songId))
    {
        prompts.showWarning ("songid looks wrong - it should be of this form: sqzmDDDD, where DDDD are decimal digits",
                             "please fix the songid");
        return false;
    }

    const auto chosen = model.table.importedRows();
    if (chosen.empty())
    {
        prompts.showWarning ("No stem to import", "Switch on \"import\" for at least one stem");
        return false;
    }
    for (auto& row : chosen)
    {
        // A negative length marks a stem that the table scan could not read.
        if (row.length < 0)
        {
            prompts.showWarning ("A stem cannot be read", "\"" + row.name + "\" is not a readable WAV file: switch off its import or replace it");
            return false;
        }
    }

    if (! replaceExistingSongAllowed())
        return false;

    // Reached only after every local check and the replace question have passed.
    host.checkSongIdInCloud (model.fields.songId);
    return true;
}

bool SongImporter::replaceExistingSongAllowed()
{
    const auto suffix = SongIdRules::suffixForOption (model.stemOption);
    // For example, ID sqzm0042, option 3 and title "My Song" give song_sqzm0042_0301.js and
    // my_song_sqzm0042_0301.qzm. These members are reused by convert and writeSong.
    songFile = songsFolder.getChildFile ("song_" + model.fields.songId + suffix + ".js");
    movieFile = songsFolder.getChildFile (SongIdRules::movieNameFromTitle (model.fields.title) + "_" + model.fields.songId
                                         + suffix + SongIdRules::movieExtensionForOption (model.stemOption));

    // The wildcard search also finds files with this ID and suffix under another title, such as a
    // movie made from an earlier title.
    const bool exists = songFile.existsAsFile() || movieFile.existsAsFile()
                     || songsFolder.findChildFiles (juce::File::findFiles, false, "*_" + model.fields.songId + suffix + ".*").size() > 0;
    if (! exists)
        return true;
    return prompts.askOkCancel ("A song with the ID " + model.fields.songId + suffix + " already exists",
                                "Click ok to replace its files, cancel to go back");
}

void SongImporter::applyCountInCopyCheck()
{
    // -1 means no such row; when several rows match, the last one's size is used.
    juce::int64 countInSize = -1, clickSize = -1;
    for (auto& row : model.table.rows)
    {
        if (StemNameRules::isCountInName (row.name))
            countInSize = juce::File (row.path).getSize();
        else if (StemNameRules::isClickName (row.name))
            clickSize = juce::File (row.path).getSize();
    }

    // For example, a count-in of 1,000,050 bytes and a click of 1,000,000 bytes differ by 50, so
    // the count-in is taken as a copy. With no count-in or no click row, nothing changes.
    if (countInSize < 0 || clickSize < 0 || std::abs (countInSize - clickSize) >= countInCopySizeTolerance)
        return;

    // The count-in file is a copy of the click: there is no separate count-in to shift by.
    if (model.stemOption != 4)
        addCountIn = false;
    for (auto& row : model.table.rows)
        row.isoffset = false;
}

SongImporter::Outcome SongImporter::convert()
{
    // Must be set before applyCountInCopyCheck, which may clear it. Only the table option starts
    // with a count-in to add.
    addCountIn = model.stemOption == 4;
    applyCountInCopyCheck();

    // stemType 0 only when names stay unchanged (option 1); options 3 and 4 encode AAC and options
    // 1 and 2 16-bit PCM.
    const int stemType = model.stemOption == 1 ? 0 : 1;
    const auto codec = model.stemOption >= 3 ? SongCodec::aac : SongCodec::pcm16;

    juce::StringArray allStems;
    for (auto& row : model.table.rows)
        allStems.add (row.path);

    // The names the song file will list are the names of the tracks, in the same order.
    stemNames = stemNamesToWrite();
    // Both stemNames and chosen come from importedRows in the same order, so index i pairs each
    // track with its written name.
    auto chosen = model.table.importedRows();
    for (size_t i = 0; i < chosen.size(); ++i)
        chosen[i].newname = stemNames[(int) i];

    // allStems holds every row's path, imported or not; chosen is moved into the job and must not
    // be used after this line.
    ImportJob job (std::move (chosen), allStems, movieFile, codec, stemType);
    ImportJob::Result built;
    // The first callback runs the job and stores its result in built by reference; the second asks
    // the job to stop. built is read only after runConversion has returned.
    const bool completed = prompts.runConversion ([&] (const ImportPrompts::ProgressSink& progress) { built = job.run (progress); },
                                                  [&job] { job.requestCancel(); });

    if (! completed || built.cancelled)
    {
        if (built.ok)   // cancelled just as the build ended: no song without its song file
            movieFile.deleteFile();
        journal ("import cancelled: " + movieFile.getFileName());
        prompts.showWarning ("Song import did not complete", "The conversion was cancelled");
        return Outcome::cancelled;
    }
    if (! built.ok)
        return fail ("Song import failed", built.reason);

    // ciLen is journaled as 0 when the folder gave no count-in length.
    journal ("songType = " + juce::String (built.songType) + ", countInKind = " + juce::String (built.countInKind)
             + ", ciLen = " + juce::String (ciLen.value_or (0.0)) + ", songLen = " + lengthText (built.songLength));
    return writeSong (built);
}

std::vector<ImportSections::Section> SongImporter::readSections (const ImportJob::Result& built)
{
    // An empty list means a single section covering the whole song.
    if (! markerFile.existsAsFile())
        return {};

    std::vector<MidiMarkerReader::Marker> markers;
    juce::String reason;
    if (! ImportSections::readMarkerFile (markerFile, markers, reason))
    {
        journal ("marker file " + markerFile.getFileName() + " not used (" + reason + "): one section");
        return {};
    }
    for (size_t i = 0; i < markers.size(); ++i)
        journal ("chap " + juce::String ((int) i) + ": '" + ImportSections::toText (markers[i].text) + "' "
                 + lengthText (markers[i].seconds));

    ImportSections::Inputs in;
    in.songType = built.songType;
    in.countInKind = built.countInKind;
    in.addCountIn = addCountIn;
    in.songLength = built.songLength;
    const auto chosen = model.table.importedRows();
    // The first imported row's offset is used; it holds ciLen when that row was also the first row
    // of the table.
    in.stemOffset = chosen.empty() ? 0.0 : chosen.front().offset;
    return ImportSections::fromMarkers (markers, in);
}

juce::StringArray SongImporter::stemNamesToWrite() const
{
    juce::StringArray names;
    for (auto& row : model.table.importedRows())
    {
        // Option 1 writes the original names and the others the cleaned names. Commas are removed
        // too, and an empty result falls back to the cleaned original name.
        const auto name = safeText (model.stemOption == 1 ? row.name : row.newname).removeCharacters (",");
        names.add (name.isNotEmpty() ? name : safeText (row.name).removeCharacters (","));
    }
    return names;
}

SongImporter::Outcome SongImporter::writeSong (const ImportJob::Result& built)
{
    sections = readSections (built);

    SectionModelData sectionModel;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        // Each section ends where the next starts, and the last ends at the song length. For
        // example, starts 0, 30 and 95 in a 180 s song give 0-30, 30-95 and 95-180.
        const double stop = i + 1 < sections.size() ? sections[i + 1].start : built.songLength;
        sectionModel.appendSection ((float) sections[i].start, (float) stop, sections[i].name);
    }

    SongDataFields fields;
    fields.title = safeText (model.fields.title);
    fields.length = lengthText (built.songLength);
    fields.key = safeText (model.fields.key);
    fields.artist = safeText (model.fields.artist);
    fields.genre = safeText (model.fields.genre);
    fields.decade = safeText (model.fields.decade);
    // The written ID carries the option suffix, for example sqzm0042_0101.
    fields.songId = model.fields.songId + SongIdRules::suffixForOption (model.stemOption);

    juce::String text;
    // The song file is replaced only after its text has been built. If building or writing fails,
    // the new movie is deleted, so no movie remains without its song file.
    auto result = buildSongData (text, false, fields, movieFile.getFileName(), sectionModel, stemNames);
    if (result.wasOk())
        result = replaceFileContent (songFile, "\n" + text);
    if (result.failed())
    {
        movieFile.deleteFile();
        return fail ("Song import failed", result.getErrorMessage());
    }

    journal ("imported " + songFile.getFileName() + " with " + juce::String ((int) model.table.importedRows().size())
             + " stems and " + juce::String ((int) sections.size()) + " sections");
    host.songImported (songFile);
    // This is the flag passGuards checks at the start of the next import.
    libraryState().gSongNotUploaded = true;
    prompts.showMessage ("convertSongToWav done !", "convertSongToWav");
    return Outcome::imported;
}
