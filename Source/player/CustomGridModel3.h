#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "SectionGridOwner.h"
#include "song/SectionModelData.h"

class QuickTimeMovieComponent;

/** The sections of the loaded song, and the model of the sections grid in which the user renames
    sections, moves their boundaries and attaches score files and positions. */
class CustomGridModel3 : public juce::TableListBoxModel,
                         public SectionModelData
{
public:
    enum ColumnIds
    {
        rowixColumn = 1,
        startColumn,
        finishColumn,
        nameColumn,
        playCountColumn,
        enabledColumn,
        scoreFileColumn,
        scorePosColumn
    };

    /** A spin control in a cell: a section boundary (time kind) or a count. */
    class IntegerColumnCustomComponent3 : public juce::Component,
                                          private juce::Slider::Listener
    {
    public:
        enum Kind
        {
            timeKind = 1,    ///< columns 2 and 3: 0 .. 999 s, step 0.0001
            countKind = 2    ///< columns 5 and 6: 0 .. 99, step 1
        };

        IntegerColumnCustomComponent3 (CustomGridModel3& model, Kind kind);
        ~IntegerColumnCustomComponent3() override;

        /** Shows the cell's value without notifying anyone. */
        void setRowAndColumn (int newRow, int newColumn);

        Kind getKind() const noexcept       { return kind; }
        int getRow() const noexcept         { return row; }
        int getColumn() const noexcept      { return columnId; }
        juce::Slider& getSlider() noexcept  { return slider; }

        void resized() override;

    private:
        void sliderValueChanged (juce::Slider*) override;

        CustomGridModel3& owner;
        int row = 0;
        int columnId = 0;
        juce::Slider slider;
        const Kind kind;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntegerColumnCustomComponent3)
    };

    CustomGridModel3 (SectionGridOwner* owner, QuickTimeMovieComponent* player);

    /** Adds the grid's eight columns to a table header; "rowix", "playCount" and "enabled" hidden. */
    static void addColumns (juce::TableHeaderComponent& header);

    //==============================================================================
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    int getColumnAutoSizeWidth (int columnId) override;

    //==============================================================================
    /** A cell's value as a number: row number, start, finish, 0 for the name, play count, enabled. */
    float getSliderVal (int row, int column) const;

    /** The text paintCell draws in a cell. */
    juce::String getCellText (int row, int column) const;

    /** The title of the edit dialog of a text column; empty for other columns. */
    static juce::String dialogTitleFor (int column);

    /** Runs the edit dialog for a name, score file or score position cell. */
    void editCellText (int row, int column);

    /** Stores an edited text: the name, the score file, or the integer the text begins with
        as the score position. False for a cell that has no text to edit. */
    bool applyCellText (int row, int column, const juce::String& text);

    /** A boundary spin control moved: start or finish of the row, and the adjoining boundary of
        the neighbouring row so the sections stay contiguous. */
    void moveBoundary (int row, int column, double value);

    /** "add Row": appends a section "x" from the last section's end to the song's length.
        False when no song is loaded. */
    bool addRow();

    /** "del Row": removes the last section, refusing to go below two. */
    bool delRow();

    /** Set while an edit dialog is open. */
    bool sectionDialogOpen = false;

    SectionGridOwner* owner;
    QuickTimeMovieComponent* player;

private:
    bool isRow (int row) const noexcept { return row >= 0 && row < getNumSections(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomGridModel3)
};
