#pragma once
#include "online/OnlinePrompts.h"
#include <vector>

/** Records what the online services would show, answers questions as told, and notes the
    exit code instead of ending the test. */
class RecordingPrompts : public OnlinePrompts
{
public:
    struct Alert { juce::String title, text; bool modal; };

    std::vector<Alert> alerts;
    juce::StringArray questions;
    bool answerOk = true;
    std::optional<int> exitCode;

    /** Credentials the login dialog "types", one pair per showing; cancel once they run out. */
    std::vector<std::pair<juce::String, juce::String>> dialogEntries;
    int dialogsShown = 0;

    void showWarning (const juce::String& title, const juce::String& text) override { alerts.push_back ({ title, text, true }); }
    void showWarningAsync (const juce::String& title, const juce::String& text) override { alerts.push_back ({ title, text, false }); }

    bool askOkCancel (const juce::String& title, const juce::String&) override
    {
        questions.add (title);
        return answerOk;
    }

    bool runLoginDialog (const std::function<void (const juce::String&, const juce::String&)>& attemptLogin) override
    {
        if (dialogsShown >= (int) dialogEntries.size())
            return false;
        const auto entry = dialogEntries[(size_t) dialogsShown++];
        attemptLogin (entry.first, entry.second);
        return true;
    }

    void exitProcess (int code) override
    {
        if (! exitCode.has_value())
            exitCode = code;
    }

    juce::StringArray alertTitles() const
    {
        juce::StringArray titles;
        for (auto& alert : alerts)
            titles.add (alert.title);
        return titles;
    }
};
