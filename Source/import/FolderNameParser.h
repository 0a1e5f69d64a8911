#pragma once
#include <juce_core/juce_core.h>

/** The song fields an import dialog starts from. */
struct SongImportFields
{
    juce::String songId, title, artist, key, bpm, genre, decade;
};

/** Fills the fields from a stem folder's name in one of its house styles: a pasted
    spreadsheet row (tab separated), a music-library name, or "Title (Artist) - Key -
    BPM - Genre - Decade". Fields the name does not give get placeholder words; the
    song ID changes only with the spreadsheet form. */
void parseFolderName (const juce::String& folderName, SongImportFields& fields);
