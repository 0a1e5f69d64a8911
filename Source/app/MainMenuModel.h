#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The "Pro Options" menu, shown while the user level is 2 or more. */
class MainMenuModel : public juce::MenuBarModel
{
public:
    explicit MainMenuModel (juce::ApplicationCommandManager& commands);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    /** Whether the level gets the menu bar. */
    static bool levelHasMenu (int userLevel) { return userLevel >= 2; }

private:
    juce::ApplicationCommandManager& commands;
};
