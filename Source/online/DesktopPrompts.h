#pragma once
#include "OnlinePrompts.h"

/** The online services' alerts, questions and login dialog as framework windows. */
class DesktopPrompts : public OnlinePrompts
{
public:
    void showWarning (const juce::String& title, const juce::String& text) override;
    void showWarningAsync (const juce::String& title, const juce::String& text) override;
    bool askOkCancel (const juce::String& title, const juce::String& text) override;
    bool runLoginDialog (const std::function<void (const juce::String&, const juce::String&)>& attemptLogin) override;
    void exitProcess (int exitCode) override;

    /** The process-wide instance. */
    static DesktopPrompts& instance();
};
