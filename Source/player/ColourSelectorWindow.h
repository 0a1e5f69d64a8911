#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The floating video window: a small top-level window that holds the movie container
    while the floating-video flag is set. */
class ColourSelectorWindow : public juce::DocumentWindow
{
public:
    /** Holds the container without owning it; the main component keeps it. */
    explicit ColourSelectorWindow (juce::Component& movieContainer);

    /** The video placement code; only a diagnostic line reads it. */
    int placementCode = 3;

    /** The close button: what it means is the owner's decision. */
    std::function<void()> onCloseButton;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourSelectorWindow)
};
