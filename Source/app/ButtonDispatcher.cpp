/*
 * Routes button clicks through a table of rows: dispatch runs the action of the first row that
 * matches, if it has one, and reports whether any row matched, while handles only checks for a
 * match.
 */
#include "ButtonDispatcher.h"

bool ButtonDispatcher::dispatch (juce::Button* clicked) const
{
    for (const auto& row : rows)
        if (row.button == clicked)
        {
            if (row.action)
                row.action();
            return true;
        }
    return false;
}

bool ButtonDispatcher::handles (const juce::Button* button) const
{
    return std::any_of (rows.begin(), rows.end(), [button] (const Row& row) { return row.button == button; });
}
