/*
 * Builds and shows a stem's output-pair menu. Item IDs are the pair numbers themselves, so the
 * chosen result goes straight to toggleOutputPair.
 */
#include "OutputPairMenu.h"

juce::PopupMenu OutputPairMenu::make (const StemMixer& mixer, int stem)
{
    const auto pairs = mixer.getOutputs (stem);
    const int devicePairs = mixer.getDeviceOutputPairs();
    juce::PopupMenu menu;
    // Lists pairs up to the larger of the device's pair count and the stem's highest pair. For
    // example, a device with 2 pairs and a stem on pairs 1 and 3 gives items 1, 2 and 3, with 3
    // marked as missing.
    for (int pair = 1; pair <= juce::jmax (devicePairs, pairs.highest()); ++pair)
    {
        const bool missing = pair > devicePairs;
        menu.addItem (pair, OutputPairs::pairName (pair) + (missing ? " (not on this device: heard on Main)" : ""),
                      true, pairs.contains (pair));
    }
    return menu;
}

void OutputPairMenu::show (StemMixer& mixer, int stem, juce::Component& button)
{
    // The callback runs after show returns, so the button is tracked by SafePointer. The mixer is
    // captured by reference and must outlive the open menu.
    juce::Component::SafePointer<juce::Component> safeButton (&button);
    make (mixer, stem).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                                      [&mixer, stem, safeButton] (int pair)
                                      {
                                          // The strip may have gone while the menu was open.
                                          if (pair > 0 && safeButton != nullptr)
                                              mixer.toggleOutputPair (stem, pair);
                                      });
}
