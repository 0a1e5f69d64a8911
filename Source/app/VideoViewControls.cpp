/*
 * Creates the Video button and five menu buttons on the canvas, registers and places them, and
 * builds the dispatcher rows that run the floating video window's actions. The constructor sets
 * the button pointers that registerAndPlace and actions dereference.
 */
#include "VideoViewControls.h"

VideoViewControls::VideoViewControls (ControlCanvas& canvasToUse) : canvas (canvasToUse)
{
    videoButton = &canvas.addMenuButton ("video button", "Video");
    switchViewButton = &canvas.addMenuButton ("btn2", "switch view");
    fixedWindowButton = &canvas.addMenuButton ("btn3", "fixed window");
    floatingWindowButton = &canvas.addMenuButton ("btn4", "floating window");
    hideVideoButton = &canvas.addMenuButton ("btn6", "hide video");
    showVideoButton = &canvas.addMenuButton ("btn7", "show video");
}

void VideoViewControls::registerAndPlace()
{
    canvas.views.add (*videoButton, ViewSwitcher::Group::videoButton);
    canvas.layout.place (*videoButton, { 21, 600, 90, 20 });

    // Each button takes the y at its own index in rows; both arrays and the loop count of 5 must
    // stay the same length.
    const int rows[] { 630, 660, 690, 710, 740 };
    MenuTextButton* buttons[] { switchViewButton, fixedWindowButton, floatingWindowButton, hideVideoButton, showVideoButton };
    for (int i = 0; i < 5; ++i)
    {
        canvas.views.add (*buttons[i], ViewSwitcher::Group::videoControls);
        canvas.layout.place (*buttons[i], { 11, rows[i], 90, 20 });
    }
}

std::vector<std::pair<juce::Button*, std::function<void()>>>
VideoViewControls::actions (std::function<juce::Point<int>()> mainWindowPosition)
{
    return { { switchViewButton,     [this] { videoWindow.switchView(); } },
             { fixedWindowButton,    [this] { videoWindow.fixedWindow(); } },
             { floatingWindowButton, [this] { videoWindow.floatingWindow(); } },
             { hideVideoButton,      [this] { videoWindow.hideVideo(); } },
             { showVideoButton,      [this, mainWindowPosition] { videoWindow.showVideo (mainWindowPosition()); } } };
}
