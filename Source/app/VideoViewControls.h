#pragma once
#include "ControlCanvas.h"
#include "VideoWindowControls.h"

/** The "Video" button and the video view's buttons that place the floating video window. */
class VideoViewControls
{
public:
    explicit VideoViewControls (ControlCanvas& canvas);

    void registerAndPlace();

    /** The dispatcher's rows for the video view's buttons. */
    std::vector<std::pair<juce::Button*, std::function<void()>>> actions (std::function<juce::Point<int>()> mainWindowPosition);

    MenuTextButton* videoButton = nullptr;

private:
    ControlCanvas& canvas;
    VideoWindowControls videoWindow;
    MenuTextButton* switchViewButton = nullptr;
    MenuTextButton* fixedWindowButton = nullptr;
    MenuTextButton* floatingWindowButton = nullptr;
    MenuTextButton* hideVideoButton = nullptr;
    MenuTextButton* showVideoButton = nullptr;
};
