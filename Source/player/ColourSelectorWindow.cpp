/*
 * Builds the floating video window around a movie container it neither owns nor resizes to fit,
 * and passes close clicks to the owner.
 */
#include "ColourSelectorWindow.h"

ColourSelectorWindow::ColourSelectorWindow (juce::Component& movieContainer)
    : juce::DocumentWindow ("Document Window", juce::Colours::red,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::maximiseButton
                                | juce::DocumentWindow::closeButton,
                            true)
{
    setContentNonOwned (&movieContainer, false);
}

void ColourSelectorWindow::closeButtonPressed()
{
    // With no callback set, the close button does nothing and the window stays open.
    if (onCloseButton)
        onCloseButton();
}
