#pragma once
#include "ui/WorkProgressWindow.h"
#include <vector>

/** One button of a question: its text, the result it gives and its key (Return, Escape or none). */
struct QuestionButton
{
    juce::String text;
    int result = 0;
    juce::KeyPress key;
};

/** The windows that converting and deleting song files show. The desktop implementation opens
    framework windows; tests answer from a script. */
class SongFilePrompts
{
public:
    virtual ~SongFilePrompts() = default;

    /** A warning box with one "OK" button. */
    virtual void showAlert (const juce::String& title, const juce::String& text) = 0;

    /** A modal question with a question icon; the result of the button chosen. */
    virtual int askQuestion (const juce::String& title, const juce::String& text,
                             const std::vector<QuestionButton>& buttons) = 0;

    /** Runs the work under a modal progress window with "Cancel". True only when the work ended
        by itself and succeeded. */
    virtual bool runWithProgress (const juce::String& title, const WorkProgressWindow::Work& work) = 0;
};

/** The prompts as framework windows. */
class DesktopSongFilePrompts : public SongFilePrompts
{
public:
    void showAlert (const juce::String& title, const juce::String& text) override;
    int askQuestion (const juce::String& title, const juce::String& text,
                     const std::vector<QuestionButton>& buttons) override;
    bool runWithProgress (const juce::String& title, const WorkProgressWindow::Work& work) override;
};
