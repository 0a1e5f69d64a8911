/*
 * Builds the single "Pro Options" menu from four commands of the watched command manager, which
 * supplies each item's text, key and enabled state.
 */
#include "MainMenuModel.h"
#include "CommandIDs.h"

MainMenuModel::MainMenuModel (juce::ApplicationCommandManager& c) : commands (c)
{
    setApplicationCommandManagerToWatch (&commands);
}

juce::StringArray MainMenuModel::getMenuBarNames()
{
    return { "Pro Options" };
}

juce::PopupMenu MainMenuModel::getMenuForIndex (int, const juce::String&)
{
    juce::PopupMenu menu;
    for (auto id : { CommandIDs::convCorvel, CommandIDs::openSetlist, CommandIDs::saveSetlist, CommandIDs::updateSettings })
        menu.addCommandItem (&commands, id);
    return menu;
}
