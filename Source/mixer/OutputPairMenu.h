#pragma once
#include "StemMixer.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The strip's output menu: one item per output pair of the device ("1/2 Main", "3/4 Monitor",
    "5/6", ...), ticked where the stem goes; a chosen pair the device lacks is listed too and
    marked, since it is heard on Main. Choosing an item turns that pair on or off. */
namespace OutputPairMenu
{
    juce::PopupMenu make (const StemMixer& mixer, int stem);

    /** Shows the menu under the button and applies the choice. */
    void show (StemMixer& mixer, int stem, juce::Component& button);
}
