#pragma once
#include "engine/BuildProgress.h"
#include "engine/SongCodec.h"
#include <juce_core/juce_core.h>

/** How the import builds a song movie from a folder of WAV stems. */
struct SongAssemblyOptions
{
    SongCodec codec = SongCodec::aac;   ///< AAC for "_0301" songs; 16-bit PCM when asked
    BuildProgress progress;
    juce::String* failureReason = nullptr;   ///< when set, receives why a build failed
};

/** Full paths of the "*.wav" files under a folder, sub-folders included, each file once
    (links into loops are not followed: FolderWalk), names
    starting with "._" skipped, in stem order (sortStemFiles). Empty when the
    folder is missing. The song type is only logged. */
juce::StringArray createFolderList (const juce::File& wavFolder, int songType = 0);

/** The length of a WAV file's audio in time units (samples) with its time scale
    (sample rate) in `timeScale`; -1 when the file cannot be read as a WAV. */
juce::int64 getDuration (const juce::File& wavFile, int& timeScale);

/** Builds songsFolder/movieFileName from the WAV files of wavFolder: one track per
    readable WAV in createFolderList order, named with the WAV's full path. A WAV
    that cannot be read is left out; an existing movie of that name is replaced,
    but only once the new one is complete. The import settings file and the song
    type are not used by the assembly.
    @returns 0 when the movie was written with at least one track, -1 otherwise;
             songLength is then the movie's duration in seconds. */
int makeSongFromCorvelMusicFolder (const juce::File& wavFolder, const juce::File& importSettingsFile,
                                   const juce::File& songsFolder, const juce::String& movieFileName,
                                   int songType, double& songLength,
                                   const SongAssemblyOptions& options = {});

/** Writes destinationSong with the tracks of sourceSong re-encoded as 16-bit PCM,
    named "tr_1", "tr_2", ...; at most the first 14 tracks are carried over.
    @returns 0 on success, -99 when the destination's folder cannot be written
             (no temporary file can be made there), -1 on any other failure. */
int convertSongToWav (const juce::File& sourceSong, const juce::File& destinationSong,
                      const BuildProgress& progress = {}, juce::String* failureReason = nullptr);
