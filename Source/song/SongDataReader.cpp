/*
 * Turns song metadata, from a file's text or from a remote list entry, into SongRecord rows of a
 * SongRecordList. readSongData also reads the stem set-up, stores its count in the shared song
 * state and names the stem strips. updateSongData rewrites a row in place or appends one, and
 * readSongMeta builds a row from an entry's properties. The list's type decides each row's status
 * and whether the library is sorted again after an append.
 */
#include "SongDataReader.h"
#include "SongFileText.h"
#include "SongState.h"
#include "base/PlayerLog.h"

namespace
{
    juce::String requiredField (const juce::String& text, const char* key)
    {
        // A file without one of these is not a song file; its record gets empty values.
        return SongFileText::fieldValue (text, key).value_or (juce::String());
    }

    std::optional<juce::String> decadeValue (const juce::String& text)
    {
        // Unlike fieldValue, which ends only at a comma, the decade ends at the first comma,
        // newline or carriage return, so a decade line without a trailing comma does not take in
        // the lines after it.
        if (auto raw = SongFileText::rawValueEndingAtAnyOf (text, "'decade':", ",\n\r"))
            return SongFileText::clean (*raw);
        return std::nullopt;
    }

    // Returns the value unchanged, so each field can be logged where it is assigned.
    juce::String logged (const juce::String& name, const juce::String& value)
    {
        plog ("*** " + name + " = " + value);
        return value;
    }
}

SongRecord songRecordFromText (const juce::String& songFilePath, const juce::String& text)
{
    using SongFileText::fieldValue;

    SongRecord record;
    record.songPath = songFilePath;
    record.songName = logged ("songName", requiredField (text, "'mix':"));
    record.length = logged ("songLength", requiredField (text, "'len':"));
    record.key = logged ("songKey", requiredField (text, "'key':"));
    record.songId = logged ("songId", requiredField (text, "'songId':"));
    record.time = logged ("songTime", songTimeFromLength (record.length));
    // Optional fields read "-" when their key is absent, but an empty string when the key is there
    // with nothing but apostrophes or spaces before the comma.
    record.songArtist = logged ("songArtist", fieldValue (text, "'artist':").value_or ("-"));
    record.album = logged ("songAlbum", fieldValue (text, "'album':").value_or ("-"));
    record.songGenre = logged ("songGenre", fieldValue (text, "'genre':").value_or ("-"));
    record.songDecade = logged ("songDecade", decadeValue (text).value_or ("-"));
    record.dateAdded = logged ("dateAdded", fieldValue (text, "'added':").value_or ("-"));
    return record;
}

void nameStemStrips (const juce::StringArray& names, StemNameTarget& strips)
{
    // The loop runs over the strips, not the names: names[i] past the list's end is an empty
    // string, so extra strips are cleared and extra names are ignored.
    for (int i = 0; i < strips.getNumStemStrips(); ++i)
        strips.setStemStripName (i, names[i]);
}

StemNames::StemSetup readSongData (SongRecordList& model, const juce::String& songFilePath,
                                   const juce::String& text, StemNameTarget& strips)
{
    const auto stems = StemNames::readStemSetup (text);
    // The stem count and strip names are set before the path check, so text with an empty path
    // still updates them without touching the model.
    songState().gNumStems = stems.numStems;
    plog ("*** gNumStems = " + juce::String (stems.numStems));

    nameStemStrips (stems.names, strips);

    if (songFilePath.isNotEmpty())
    {
        auto record = songRecordFromText (songFilePath, text);
        record.songStatus = model.getListType() == setList ? statusInSetList : statusDownloaded;
        record.stemNames = stems.names;
        model.appendRecord (record);

        // Only the library is sorted after each append; the set list keeps append order.
        if (model.getListType() == libraryList)
            model.sortByCurrentColumn();
    }

    return stems;
}

bool readSongData (SongRecordList& model, const juce::File& songFile, StemNameTarget& strips)
{
    if (! songFile.existsAsFile())
    {
        plog ("*** readSongData: no such file " + songFile.getFullPathName());
        return false;
    }

    // loadText gives empty text for an unreadable or oversized file, which then reads as a record
    // with empty fields; true only means the file existed.
    readSongData (model, songFile.getFullPathName(), SongFileText::loadText (songFile), strips);
    return true;
}

bool updateSongData (SongRecordList& model, const juce::File& theFile, int rowix)
{
    if (! theFile.existsAsFile() || rowix < 0)
    {
        plog ("*** updateSongData: nothing to do for " + theFile.getFullPathName());
        return false;
    }

    const auto text = SongFileText::loadText (theFile);
    // An index at or past the record count appends a new row at the end, not at rowix.
    const bool existingRow = rowix < model.getNumRecords();
    auto row = existingRow ? model.getRecord (rowix) : SongRecord();
    const auto read = songRecordFromText (theFile.getFullPathName(), text);

    row.songPath = read.songPath;
    row.songId = read.songId;
    row.songName = read.songName;
    row.key = read.key;
    row.time = read.time;
    row.length = read.length;
    row.album = read.album;
    row.dateAdded = read.dateAdded;
    // songRecordFromText does not read scoreFilename, so rows appended by readSongData do not get
    // it from the file.
    row.scoreFilename = SongFileText::fieldValue (text, "'scoreFilename':").value_or ("-");

    // Artist, genre and decade from the remote list stay when the local file lacks them;
    // a new row has nothing to keep, so it gets the readers' "-".
    if (! existingRow || SongFileText::hasKey (text, "'artist':"))  row.songArtist = read.songArtist;
    if (! existingRow || SongFileText::hasKey (text, "'genre':"))   row.songGenre = read.songGenre;
    if (! existingRow || SongFileText::hasKey (text, "'decade':"))  row.songDecade = read.songDecade;

    // In a set list an existing row keeps its status; in the library it always becomes downloaded.
    if (model.getListType() == libraryList)
        row.songStatus = statusDownloaded;
    else if (! existingRow)
        row.songStatus = statusInSetList;

    if (existingRow)
        model.setRecord (rowix, row);
    else
        model.appendRecord (row);
    return true;
}

void readSongMeta (SongRecordList& model, const juce::var& entry)
{
    auto property = [&entry] (const char* name) {
        // A missing property reads as an empty string, not the "-" that file-read records get.
        return entry.getProperty (name, {}).toString();
    };

    SongRecord record;
    record.songPath = property ("url");
    record.songId = property ("songId");
    record.songName = property ("mix");
    record.key = property ("key");
    record.length = property ("len");
    record.time = songTimeFromLength (record.length);
    record.songArtist = property ("artist");
    record.album = property ("album");
    record.songGenre = property ("genre");
    record.songDecade = property ("decade");
    record.dateAdded = property ("dateAdded");
    record.scoreFilename = property ("scoreFilename");
    record.songStatus = model.getListType() == libraryList ? statusRemote : statusInSetList;
    plog ("*** readSongMeta songId = " + record.songId);
    model.appendRecord (record);
}
