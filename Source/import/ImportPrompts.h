#pragma once
#include "FolderNameParser.h"
#include "StemTable.h"

/** What the "Import stems" dialog shows and edits. */
struct ImportDialogModel
{
    SongImportFields fields;
    juce::String folderName;
    int stemOption = 1;          ///< item ID of the "Stem Names:" choice
    int highestOption = 2;       ///< options 1 to this are offered (4 from level 3)
    StemTable table;

    static juce::String optionText (int stemOption);
};

/** What the import needs of the user interface. The desktop implementation shows framework
    windows; tests answer from a script. */
class ImportPrompts
{
public:
    virtual ~ImportPrompts() = default;

    /** A modal question with "ok" (Return) and "cancel" (Escape); true for "ok". */
    virtual bool askOkCancel (const juce::String& title, const juce::String& text) = 0;

    /** A warning with one "OK" button. */
    virtual void showWarning (const juce::String& title, const juce::String& text) = 0;

    /** A message with one "OK" button. */
    virtual void showMessage (const juce::String& title, const juce::String& text) = 0;

    /** The folder chooser; a non-existent file when the operator cancels. */
    virtual juce::File chooseFolder (const juce::String& title, const juce::File& startFolder) = 0;

    enum class DialogButton { cancel = 0, ok = 1, parseFolderName = 2 };

    /** The modal "Import stems" dialog over the model; the operator's edits go into it. */
    virtual DialogButton runImportDialog (ImportDialogModel& model) = 0;

    using ProgressSink = std::function<void (double)>;

    /** Runs work on a worker thread behind the "converting song" progress window, whose
        Cancel calls requestCancel (the work then stops by itself: the thread is never
        killed). Returns once the worker has ended; false when the operator cancelled. */
    virtual bool runConversion (const std::function<void (const ProgressSink&)>& work,
                                const std::function<void()>& requestCancel) = 0;
};

/** What the import needs of the rest of the player. */
class ImportHost
{
public:
    virtual ~ImportHost() = default;

    /** The song IDs of the library's rows (for the next free song ID). */
    virtual juce::StringArray getLibrarySongIds() = 0;

    /** Warns when the cloud storage already holds a song with this ID; the answer does not stop the import. */
    virtual void checkSongIdInCloud (const juce::String& songId) = 0;

    /** The song's files are written: rebuild the library, append the song file to the set list,
        select and load that row and save the set list. */
    virtual void songImported (const juce::File& songMetadataFile) = 0;
};
