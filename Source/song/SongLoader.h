#pragma once
#include "SongLoadTarget.h"
#include "song/SectionModelData.h"

/** The movie file name of a metadata text: what follows 'url':"songs/ up to the next ",
    Empty when the url entry or its end is missing. */
juce::String movieNameFromText (const juce::String& text);

/** The movie file beside the metadata file, or a null File when the name is empty or is not a
    plain file name (a name with a folder part could point outside the songs folder). */
juce::File movieFileFor (const juce::File& songFile, const juce::String& movieName);

/** Loads the song whose metadata file is at path: makes it the current song file, opens its movie
    through the target and reads its sections into the model. Returns true when the song was loaded.
    A missing movie removes the song from the set list. A missing metadata file or a movie that does
    not open shows one alert when reportFailures is set; the set list reports its own failures. */
bool getFileData (const juce::String& path, SectionModelData& model, SongLoadTarget& target,
                  bool reportFailures = true);
