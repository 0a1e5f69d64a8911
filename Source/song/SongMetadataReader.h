#pragma once
#include "SongLoadTarget.h"
#include "StemNames.h"
#include "song/SectionModelData.h"

/** Reads the loaded song's metadata text into the section model and the player: score parts,
    score flags, tabs, stem count and names, and the sections for a movie of the target's duration.
    Returns the stem set-up it read. */
StemNames::StemSetup readMetadata (const juce::String& text, SectionModelData& model, SongMetadataTarget& target);

/** The pieces of readMetadata, each usable on its own. */
namespace SongMetadata
{
    /** Replaces the model's score parts with those of the 'chapScoreParts' block. */
    void readScoreParts (const juce::String& text, SectionModelData& model);

    /** scorePosIsValid and chapScoreGroupMask from their flags (after readScoreParts). */
    void readScoreFlags (const juce::String& text, SectionModelData& model);

    /** Replaces the model's tabs with the 'chapScoreTabName' / 'chapScoreTabUrl' pairs. */
    void readTabs (const juce::String& text, SectionModelData& model);

    /** Replaces the model's sections with those of the 'chapTime' / 'chapName' lists,
        the last one ending at songLength. */
    void readSections (const juce::String& text, double songLength, SectionModelData& model);
}
