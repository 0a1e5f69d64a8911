#pragma once
#include "SongListModel.h"

/** The letter index beside the library: "A" to "Z", one per row. Selecting a letter selects the
    first library row, in the current order, whose title begins with that capital letter. */
class AlphabetList : public juce::Component,
                     private juce::ListBoxModel
{
public:
    explicit AlphabetList (SongListModel& library);

    juce::ListBox& getListBox() { return list; }

    /** The letter of a row (0 = "A"). */
    static juce::String letterFor (int row);

    /** Selects the first library row whose title begins with the letter; returns it, -1 when none. */
    int selectFirstTitleStartingWith (const juce::String& letter);

    void resized() override;

private:
    int getNumRows() override { return 26; }
    void paintListBoxItem (int rowNumber, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    SongListModel& library;
    juce::ListBox list { "alphabetList", this };
};
