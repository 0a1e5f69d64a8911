#pragma once
#include "MenuTextButton.h"

/** A left-column menu button that clicks itself when a dragged table row hovers over it,
    so a row dragged from a view without the set list can open the view that shows it and
    be dropped there. A drop on the button itself does nothing. */
class SpringLoadedMenuButton : public MenuTextButton,
                               public juce::DragAndDropTarget
{
public:
    using MenuTextButton::MenuTextButton;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override {}
};
