/*
 * Builds the program's document window around a new main component and acts as the command target
 * for the four menu commands, passing each one on to the main component. A timer polls every 100
 * ms whether the process is in the foreground, and hides or reshows the shared floating video
 * window. Moving or resizing the window repositions that video window relative to the window's
 * corner. Startup files are handled before the main component exists, and the startup notice is
 * closed only once the window is visible.
 */
#include "HelloWorldWindow.h"
#include "base/ProgramTitle.h"
#include "base/AppShellState.h"
#include "CommandIDs.h"
#include "base/PlayerLog.h"
#include "StartupFiles.h"
#include "online/SongServiceJoinComponent.h"

//==============================================================================
void appStateTimer::timerCallback()
{
    apply (juce::Process::isForegroundProcess());
}

void appStateTimer::apply (bool applicationInFront)
{
    auto& shell = appShell();
    auto* video = shell.floatingVideoWindow.getComponent();
    // Nothing to do before a floating video window exists.
    if (video == nullptr)
        return;

    // Going to the background always hides the video window. Coming back shows it only if the
    // floating video flag is set, so a video the user turned off stays hidden.
    if (! applicationInFront)
        video->setVisible (false);
    else if (shell.gFloatingVideo)
        video->setVisible (true);
}

//==============================================================================
HelloWorldWindow::HelloWorldWindow (juce::Time startTime)
    : juce::DocumentWindow ({}, juce::Colours::black, juce::DocumentWindow::allButtons, true)
{
    // The startup file tasks run with the time the application started, before the main component
    // is made.
    StartupFiles::run (startTime);

    auto* content = new MainComponent();
    setName (ProgramTitle::window);
    content->setName (ProgramTitle::window);
    // With resize-to-fit on, the window takes the size the main component chose for itself, and
    // the next line centres it at that size.
    setContentOwned (content, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);

    stateTimer = std::make_unique<appStateTimer>();
    stateTimer->startTimer (100);

    // The notice opened in the main component's constructor is dismissed only now that the window
    // is on screen. hideStartupNotice also gives keyboard focus to the main component once it is
    // showing.
    content->hideStartupNotice();
    // The first-start offer to join the song service needs the settings, so it is skipped when
    // they are absent.
    if (auto* settings = content->getProps())
        SongServiceJoinComponent::offerOnFirstStart (*settings);
}

HelloWorldWindow::~HelloWorldWindow()
{
    // Polling stops before the content component that the window owns is deleted.
    stateTimer->stopTimer();
    stateTimer.reset();
    clearContentComponent();
}

void HelloWorldWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void HelloWorldWindow::moved()
{
    juce::DocumentWindow::moved();
    placeFloatingVideoWindow();
}

void HelloWorldWindow::resized()
{
    juce::DocumentWindow::resized();
    placeFloatingVideoWindow();
}

void HelloWorldWindow::placeFloatingVideoWindow()
{
    auto& shell = appShell();
    if (shell.gFloatingVideo && shell.floatingVideoWindow != nullptr)
        shell.floatingVideoWindow->setBounds (getX() + 500, getY() + 500, 300, 200);
}

//==============================================================================
juce::ApplicationCommandTarget* HelloWorldWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void HelloWorldWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({ CommandIDs::openSetlist, CommandIDs::saveSetlist, CommandIDs::convCorvel, CommandIDs::updateSettings });
}

void HelloWorldWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    switch (commandID)
    {
        case CommandIDs::openSetlist:    result.setInfo ("Open Setlist File...", "Opens a saved Setlist", "General", 0); break;
        case CommandIDs::saveSetlist:    result.setInfo ("Save Setlist to File...", "Saves current Setlist in a file", "General", 0); break;
        case CommandIDs::convCorvel:     result.setInfo ("Import Song Wav folder...", "Imports a song folder and converts to an AAC song", "General", 0); break;
        case CommandIDs::updateSettings: result.setInfo ("Update Song Import Settings...", "update song import settings", "General", 0); break;
        default: break;
    }
}

bool HelloWorldWindow::perform (const InvocationInfo& info)
{
    // Returns false when the content is not a MainComponent, so the command is left unhandled.
    auto* main = getMainComponent();
    if (main == nullptr)
        return false;

    switch (info.commandID)
    {
        case CommandIDs::openSetlist:    main->openSetlistFile(); return true;
        case CommandIDs::saveSetlist:    main->saveSetlistToFile(); return true;
        case CommandIDs::convCorvel:     main->convertCorvelMusicFolderToSong(); return true;
        case CommandIDs::updateSettings: main->doUpdateSettings(); return true;
        default: return false;
    }
}

// The player's keys are handled by the main component: focus that comes back to the window
// (after a dialog closes) goes on to it.
void HelloWorldWindow::focusGained (FocusChangeType)
{
    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}
