#include "ColourSelectorWindowControl.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"

ColourSelectorWindowControl::ColourSelectorWindowControl (juce::Component& main, juce::Component& container)
    : mainComponent (main), movieContainer (container)
{
}

ColourSelectorWindowControl::~ColourSelectorWindowControl()
{
    appShell().floatingVideoWindow = nullptr;
    appShell().gFloatingVideo = false;
}

void ColourSelectorWindowControl::createWindow()
{
    window = std::make_unique<ColourSelectorWindow> (movieContainer);
    // Closing it is the same as switching the floating video off, so the app-state timer leaves it hidden.
    window->onCloseButton = [this] { if (appShell().gFloatingVideo) toggle(); };
    appShell().floatingVideoWindow = window.get();
    movieContainer.setBounds (0, 0, width, height);
}

void ColourSelectorWindowControl::place()
{
    window->setBounds (0, 0, width, height);
    movieContainer.setBounds (0, 0, width, height);
    // Relative to the main component's place in its window, as the main window's own moves also do.
    window->setBounds (mainComponent.getX() + offset, mainComponent.getY() + offset, width, height);
    showWithoutTakingKeys();
}

void ColourSelectorWindowControl::showWithoutTakingKeys()
{
    window->setVisible (true);
    // The keys keep going to the player while the video floats beside it.
    if (mainComponent.isShowing())
        mainComponent.grabKeyboardFocus();
}

void ColourSelectorWindowControl::park()
{
    window->setBounds (-100, -100, 0, 0);
    movieContainer.setBounds (-100, -100, 0, 0);
}

void ColourSelectorWindowControl::toggle()
{
    auto& shell = appShell();
    shell.gFloatingVideo = ! shell.gFloatingVideo;
    if (shell.gFloatingVideo)
    {
        if (window == nullptr)
            createWindow();
        place();
    }
    else if (window != nullptr)
    {
        park();
    }
    if (onVideoButtonsShown)
        onVideoButtonsShown (shell.gFloatingVideo);
}

void ColourSelectorWindowControl::show()
{
    if (window != nullptr)
        showWithoutTakingKeys();
}

void ColourSelectorWindowControl::hide()
{
    if (window != nullptr)
        window->setVisible (false);
}

void ColourSelectorWindowControl::setPlacement (int code)
{
    if (window == nullptr)
        return;
    window->placementCode = code;
    plog ("*** video placement = " + juce::String (code));
}
