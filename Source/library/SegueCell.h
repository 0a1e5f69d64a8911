#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class SongListModel;

/** The set list's narrow segue cell: shows an arrow when the row runs straight into the next
    song, and a click toggles that without selecting (and so loading) the row. */
class SegueCell : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    explicit SegueCell (SongListModel& model);

    void update (int row);
    int getRow() const { return row; }

    /** The cell's text for a mark: an arrow, or nothing. */
    static juce::String markText (bool segue);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    SongListModel& model;
    int row = -1;
};
