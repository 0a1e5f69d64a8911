#include "SpringLoadedMenuButton.h"

bool SpringLoadedMenuButton::isInterestedInDragSource (const SourceDetails& details)
{
    // Table rows describe themselves by their row number.
    return details.description.isInt();
}

void SpringLoadedMenuButton::itemDragEnter (const SourceDetails&)
{
    if (! getToggleState())
        triggerClick();
}
