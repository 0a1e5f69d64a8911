#pragma once
#include <juce_gui_extra/juce_gui_extra.h>
#include "HelloWorldWindow.h"
#include "MainMenuModel.h"
#include "SingleInstance.h"
#include "ui/X11InputWakeup.h"


/** The application object: one main window, the command table and the menu. */
class JUCEHelloWorldApplication : public juce::JUCEApplication
{
public:
    JUCEHelloWorldApplication();
    ~JUCEHelloWorldApplication() override;

    const juce::String getApplicationName() override { return "Zorl Quorvane"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    /** One instance per user, not per machine: the framework's own lock on Linux is a single
        file for every user, so SingleInstance keeps a per-user lock instead. */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override {}
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override;
    void resumed() override;

    /** Installs the "Pro Options" menu for levels of 2 and above, removes it otherwise. */
    void setMenuBarForLevel (int level);

    static JUCEHelloWorldApplication* getApp();
    juce::ApplicationCommandManager& getCommandManager() { return *commandManager; }

private:
    X11InputWakeup inputWakeup;
    std::unique_ptr<juce::LookAndFeel_V4> lookAndFeel;
    std::unique_ptr<SingleInstance::Listener> instanceListener;
    std::unique_ptr<HelloWorldWindow> mainWindow;
    std::unique_ptr<MainMenuModel> menuModel;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
};
