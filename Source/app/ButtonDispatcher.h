#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** The click dispatcher: an ordered table from button to action. A click runs the
    action of the first row whose button it is; a button without a row does nothing. */
class ButtonDispatcher
{
public:
    using Action = std::function<void()>;

    struct Row
    {
        juce::Button* button;
        Action action;
    };

    ButtonDispatcher() = default;
    explicit ButtonDispatcher (std::vector<Row> table) : rows (std::move (table)) {}

    /** Runs the button's action; false when the table has no row for it. */
    bool dispatch (juce::Button* clicked) const;

    bool handles (const juce::Button* button) const;

private:
    std::vector<Row> rows;
};
