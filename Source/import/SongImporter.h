#pragma once
#include "ImportJob.h"
#include "ImportPrompts.h"
#include "ImportSections.h"
#include <optional>

/** The whole import of a folder of WAV stems (with an optional "cilen.txt" and marker file)
    as a new song: guards, folder, dialog, conversion on a worker, sections, song file.
    Every question and alert goes through ImportPrompts and every change to the library
    through ImportHost, so a test can drive it without a window. One instance per import:
    nothing of one import reaches the next. */
class SongImporter
{
public:
    enum class Outcome { cancelled, refused, failed, imported };

    SongImporter (ImportPrompts& prompts, ImportHost& host, const juce::File& songsFolder,
                  const juce::File& importSettingsFolder);

    /** Runs the flow on the message thread; returns when it finished, failed or was cancelled. */
    Outcome convertCorvelMusicFolderToSong();

    /** The new song's metadata file, once imported. */
    juce::File getSongFile() const { return songFile; }

    /** The sections written into the song file (empty: one section for the whole song). */
    const std::vector<ImportSections::Section>& getSections() const { return sections; }

    /** Seeds the provisional song ID's run counter (tests). */
    static void resetRunCounter();

private:
    bool passGuards();
    /** Chooses and checks the folder; an outcome when the import ends there. */
    std::optional<Outcome> chooseFolder();
    void prepareDialog();
    bool runDialog();
    bool confirmDialog();
    bool replaceExistingSongAllowed();
    void applyCountInCopyCheck();
    Outcome convert();
    Outcome writeSong (const ImportJob::Result& built);
    std::vector<ImportSections::Section> readSections (const ImportJob::Result& built);
    juce::StringArray stemNamesToWrite() const;
    Outcome fail (const juce::String& title, const juce::String& reason);
    void journal (const juce::String& text);

    ImportPrompts& prompts;
    ImportHost& host;
    const juce::File songsFolder, importSettingsFolder;

    juce::File wavFolder, markerFile, songFile, movieFile;
    std::optional<double> ciLen;
    ImportDialogModel model;
    bool addCountIn = false;
    juce::StringArray stemNames;
    std::vector<ImportSections::Section> sections;
};
