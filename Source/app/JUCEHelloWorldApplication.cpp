/*
 * Runs the application's life cycle. initialise takes the per-user lock or quits, installs the
 * dark look and feel, and starts listening for later starts. It then makes the window, registers
 * the application's and the window's commands with one command manager, and picks the menu bar
 * from the user level. The destructor tears down in a fixed order: the window before the menu
 * model and command manager, and the log last. Suspending and resuming hide and reshow the
 * floating video window.
 */
#include "JUCEHelloWorldApplication.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"
#include "online/UserState.h"

JUCEHelloWorldApplication::JUCEHelloWorldApplication() = default;

JUCEHelloWorldApplication::~JUCEHelloWorldApplication()
{
    // The window goes first, because its menu bar points at the menu model and its key listener at
    // the command manager's key mappings.
    mainWindow.reset();
    menuModel.reset();
    commandManager.reset();
    instanceListener.reset();
    PlayerLog::shutdown();
}

JUCEHelloWorldApplication* JUCEHelloWorldApplication::getApp()
{
    return dynamic_cast<JUCEHelloWorldApplication*> (juce::JUCEApplication::getInstance());
}

void JUCEHelloWorldApplication::initialise (const juce::String&)
{
    plog ("initialise t1: " + juce::Time::getCurrentTime().formatted ("%H:%M:%S"));

    // Another instance of this user's is starting up and not listening yet: end without a window.
    if (! SingleInstance::acquireUserLock())
    {
        // Quits before any window exists, so the destructor finds only empty pointers to reset.
        quit();
        return;
    }

    lookAndFeel = std::make_unique<juce::LookAndFeel_V4> (juce::LookAndFeel_V4::getDarkColourScheme());
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    // A later start's command line comes to anotherInstanceStarted, which logs it and shows a
    // warning.
    instanceListener = std::make_unique<SingleInstance::Listener> ([this] (const juce::String& commandLine)
                                                                    { anotherInstanceStarted (commandLine); });

    mainWindow = std::make_unique<HelloWorldWindow> (juce::Time::getCurrentTime());
    mainWindow->setResizable (true, false);
    mainWindow->setResizeLimits (400, 300, 8192, 8192);

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    // Both targets' commands are registered; the window's list holds the four menu commands.
    commandManager->registerAllCommandsForTarget (this);
    commandManager->registerAllCommandsForTarget (mainWindow.get());
    // The key mappings for the registered commands then act on the main window's keys.
    mainWindow->addKeyListener (commandManager->getKeyMappings());

    setMenuBarForLevel (userState().gUserLevel);
}

void JUCEHelloWorldApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    plog ("anotherInstanceStarted " + commandLine);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                            "Sorry - there is an instance of the Quorvane running already.",
                                            "You can only have one instance of the player running at a time.",
                                            "OK");
}

void JUCEHelloWorldApplication::systemRequestedQuit()
{
    quit();
}

void JUCEHelloWorldApplication::suspended()
{
    // While suspended, the floating video window is hidden whatever the flag says.
    if (auto* video = appShell().floatingVideoWindow.getComponent())
        video->setVisible (false);
}

void JUCEHelloWorldApplication::resumed()
{
    auto& shell = appShell();
    if (auto* video = shell.floatingVideoWindow.getComponent(); video != nullptr && shell.gFloatingVideo)
        video->setVisible (true);
}

void JUCEHelloWorldApplication::setMenuBarForLevel (int level)
{
    // Before initialise has made the window, or when it quit early, there is nothing to change.
    if (mainWindow == nullptr)
        return;

    if (MainMenuModel::levelHasMenu (level))
    {
        // A fresh model is made on each call. It is set on the window before the move releases the
        // old one, so the window never holds a deleted model.
        auto newModel = std::make_unique<MainMenuModel> (*commandManager);
        mainWindow->setMenuBar (newModel.get());
        menuModel = std::move (newModel);
    }
    else
    {
        mainWindow->setMenuBar (nullptr);
        menuModel.reset();
    }
}
