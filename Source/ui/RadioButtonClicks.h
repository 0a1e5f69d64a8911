#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** A click on a radio button switches the group's lit button off with a click notification of
    its own; only the button that is on afterwards was clicked. Listeners of radio groups ask this
    before acting, so a button's action never runs again when another one is clicked. */
inline bool isOwnClick (const juce::Button& button)
{
    return button.getRadioGroupId() == 0 || button.getToggleState();
}
