/*
 * Acts on the floating video window held by appShell, looked up afresh on every call, so a window
 * created or closed later is seen by the next press. The actions resize, show, move or restyle it;
 * hide and show also set gFloatingVideo, and switchView only steps the placement code.
 */
#include "VideoWindowControls.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"

namespace
{
    const juce::Rectangle<int> movieArea { 0, 0, 300, 200 };
}

juce::ResizableWindow* VideoWindowControls::window()
{
    // Null when no component is held or it is not a ResizableWindow.
    return dynamic_cast<juce::ResizableWindow*> (appShell().floatingVideoWindow.getComponent());
}

void VideoWindowControls::useNativeTitleBar (juce::ResizableWindow& w, bool native)
{
    // Switching the title bar recreates the desktop window.
    if (auto* document = dynamic_cast<juce::DocumentWindow*> (&w))
        document->setUsingNativeTitleBar (native);
}

void VideoWindowControls::switchView()
{
    if (window() == nullptr)
        return;
    // Steps 1 to 6 and wraps: 6 becomes 1, and so does any value above 6.
    placementCode = placementCode >= 6 ? 1 : placementCode + 1;
    plog ("*** video placement = " + juce::String (placementCode));
}

void VideoWindowControls::fixedWindow()
{
    if (auto* w = window())
    {
        w->setSize (movieArea.getWidth(), movieArea.getHeight());
        w->setVisible (true);
        useNativeTitleBar (*w, false);
        w->setAlwaysOnTop (true);
    }
}

void VideoWindowControls::floatingWindow()
{
    if (auto* w = window())
    {
        w->setSize (movieArea.getWidth(), movieArea.getHeight());
        w->setVisible (true);
        useNativeTitleBar (*w, true);
    }
}

void VideoWindowControls::hideVideo()
{
    if (auto* w = window())
    {
        w->setBounds (-100, -100, 50, 50);
        appShell().gFloatingVideo = false;
    }
}

void VideoWindowControls::showVideo (juce::Point<int> mainWindowPosition)
{
    if (auto* w = window())
    {
        appShell().gFloatingVideo = true;
        w->setBounds (movieArea + mainWindowPosition + juce::Point<int> (500, 500));
        w->setVisible (true);
    }
}
