/*
 * Test doubles for the import. ScriptedImportPrompts answers ImportPrompts calls from queues the
 * test fills, and counts or records each window it would show. RecordingImportHost records the
 * song ids and files passed to ImportHost. Empty queues give a default answer instead of failing,
 * so a test scripts only the steps it cares about.
 */
#pragma once
#include "import/ImportPrompts.h"
#include <deque>

/** Answers the import's questions from a script and records every window it would show. */
class ScriptedImportPrompts : public ImportPrompts
{
public:
    bool askOkCancel (const juce::String& title, const juce::String&) override
    {
        questions.add (title);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void showWarning (const juce::String& title, const juce::String& text) override
    {
        warnings.add (title + " | " + text);
    }

    void showMessage (const juce::String& title, const juce::String&) override
    {
        messages.add (title);
    }

    juce::File chooseFolder (const juce::String&, const juce::File&) override
    {
        ++folderChoices;
        return folder;
    }

    // Each queued step is popped and run against the live dialog model, so a test can change the
    // model before returning its button; with none left the dialog is cancelled.
    DialogButton runImportDialog (ImportDialogModel& model) override
    {
        ++dialogRuns;
        if (dialogSteps.empty())
            return DialogButton::cancel;
        auto step = dialogSteps.front();
        dialogSteps.pop_front();
        return step (model);
    }

    // Runs the work synchronously on the calling thread. When cancelConversion is set, the cancel
    // request is made before the work starts, so the work sees it from the beginning, and the
    // result is false. lastProgress keeps the last value the work reported.
    bool runConversion (const std::function<void (const ProgressSink&)>& work,
                        const std::function<void()>& requestCancel) override
    {
        ++conversions;
        if (cancelConversion)
            requestCancel();
        work ([this] (double p) { lastProgress = p; });
        return ! cancelConversion;
    }

    std::deque<bool> answers;                   ///< for askOkCancel; "ok" when empty
    juce::File folder;                          ///< what the folder chooser returns
    std::deque<std::function<DialogButton (ImportDialogModel&)>> dialogSteps;   ///< "cancel" when empty
    bool cancelConversion = false;

    juce::StringArray questions, warnings, messages;
    int folderChoices = 0, dialogRuns = 0, conversions = 0;
    double lastProgress = -1;
};

/** Records what the import asks of the rest of the player. */
class RecordingImportHost : public ImportHost
{
public:
    juce::StringArray getLibrarySongIds() override { return libraryIds; }
    void checkSongIdInCloud (const juce::String& songId) override { cloudChecks.add (songId); }
    void songImported (const juce::File& songFile) override { imported.add (songFile.getFullPathName()); }

    juce::StringArray libraryIds, cloudChecks, imported;
};
