#pragma once
#include "SongRecordList.h"
#include "StemNameTarget.h"
#include "StemNames.h"

/** The song record read from a metadata file's text: title, length, key and song ID
    (empty when missing), the optional fields ("-" when missing), the "mm:ss" time. */
SongRecord songRecordFromText (const juce::String& songFilePath, const juce::String& text);

/** Gives every existing strip the name at its position; strips beyond the list get an empty name. */
void nameStemStrips (const juce::StringArray& names, StemNameTarget& strips);

/** Reads a metadata file's text. With a non-empty path, appends its record to the model
    (status 4 in the set list, 2 in the library, which is then sorted). Always sets gNumStems and
    names the stem strips. Returns the stem set-up it read. */
StemNames::StemSetup readSongData (SongRecordList& model, const juce::String& songFilePath,
                                   const juce::String& text, StemNameTarget& strips);

/** File form of readSongData: does nothing and returns false when the file does not exist. */
bool readSongData (SongRecordList& model, const juce::File& songFile, StemNameTarget& strips);

/** Overwrites row rowix with the values of a metadata file (appends when the row does not exist);
    its songPath becomes the file's path and, in the library, its status 2. Absent artist, genre
    and decade keep the row's values. Returns false, changing nothing, when the file does not exist. */
bool updateSongData (SongRecordList& model, const juce::File& theFile, int rowix);

/** Appends a row from one entry of the remote song list (status 1 in the library, 4 elsewhere). */
void readSongMeta (SongRecordList& model, const juce::var& entry);
