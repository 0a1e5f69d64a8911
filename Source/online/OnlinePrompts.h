#pragma once
#include <juce_core/juce_core.h>
#include <functional>

/** What the online services need of the user interface: alerts, questions, the login dialog
    and ending the process. The desktop implementation shows framework windows; tests record. */
class OnlinePrompts
{
public:
    virtual ~OnlinePrompts() = default;

    /** A modal warning with one "OK" button; returns once dismissed. */
    virtual void showWarning (const juce::String& title, const juce::String& text) = 0;

    /** A warning with one "OK" button that does not wait for the user. */
    virtual void showWarningAsync (const juce::String& title, const juce::String& text) = 0;

    /** A modal question with "ok" (Return) and "cancel" (Escape); true for "ok". */
    virtual bool askOkCancel (const juce::String& title, const juce::String& text) = 0;

    /** The modal login dialog. On "ok" it shows "Logging in - please wait..." with the wait cursor,
        calls attemptLogin with the two fields and closes; returns false on "cancel". */
    virtual bool runLoginDialog (const std::function<void (const juce::String& userName,
                                                           const juce::String& password)>& attemptLogin) = 0;

    /** Ends the process with the given exit code. Only a test's implementation returns. */
    virtual void exitProcess (int exitCode) = 0;
};
