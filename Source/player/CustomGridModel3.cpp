/*
 * Holds the loaded song's sections and serves them to a table: row count, row and cell painting,
 * and a spin control in each time or count cell. Name, score file and score position cells are
 * edited through a dialog the owner runs on a click, then stored by applyCellText; boundary spin
 * controls write through moveBoundary, which keeps neighbouring sections joined. Each stored
 * change is reported through the owner's sectionsChanged.
 */
#include "CustomGridModel3.h"
#include "base/PlayerLog.h"
#include "song/SongFileText.h"
#include "ui/SkinColours.h"

namespace
{
    // One header column: its id, title, starting width, the user's resize limits, and whether it
    // stays visible after addColumns.
    struct ColumnLayout
    {
        int id;
        const char* title;
        int width, minimum, maximum;
        bool shown;
    };

    // The stated widths of columns 1 to 3 are below their minimums; the header makes of them what it will.
    constexpr ColumnLayout columnLayouts[] = {
        { CustomGridModel3::rowixColumn,     "rowix",                50, 100, 230, false },
        { CustomGridModel3::startColumn,     "Section start point",  180, 200, 300, true },
        { CustomGridModel3::finishColumn,    "Section finish point", 180, 200, 300, true },
        { CustomGridModel3::nameColumn,      "Section name",         100, 20, 230, true },
        { CustomGridModel3::playCountColumn, "playCount",            100, 100, 230, false },
        { CustomGridModel3::enabledColumn,   "enabled",              100, 100, 230, false },
        { CustomGridModel3::scoreFileColumn, "scorefile",            100, 50, 230, true },
        { CustomGridModel3::scorePosColumn,  "scorepos",             100, 50, 230, true },
    };

    // Start and finish cells get time-kind spin controls; play count and enabled cells get
    // count-kind ones.
    bool isTimeColumn (int column)  { return column == CustomGridModel3::startColumn || column == CustomGridModel3::finishColumn; }
    bool isCountColumn (int column) { return column == CustomGridModel3::playCountColumn || column == CustomGridModel3::enabledColumn; }
}

//==============================================================================
CustomGridModel3::IntegerColumnCustomComponent3::IntegerColumnCustomComponent3 (CustomGridModel3& model, Kind k)
    : owner (model), kind (k)
{
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 70, 20);
    if (kind == timeKind)
        slider.setRange (0.0, 999.0, 0.0001);
    else
        slider.setRange (0.0, 99.0, 1.0);
    slider.addListener (this);
    addAndMakeVisible (slider);
}

CustomGridModel3::IntegerColumnCustomComponent3::~IntegerColumnCustomComponent3()
{
    slider.removeListener (this);
}

void CustomGridModel3::IntegerColumnCustomComponent3::setRowAndColumn (int newRow, int newColumn)
{
    row = newRow;
    columnId = newColumn;
    // The table reuses components across cells, so each refresh points this one at its new cell;
    // dontSendNotification keeps that reload from reaching moveBoundary and writing the value
    // back.
    slider.setValue (owner.getSliderVal (row, columnId), juce::dontSendNotification);
}

void CustomGridModel3::IntegerColumnCustomComponent3::resized()
{
    slider.setBounds (getLocalBounds().reduced (2));
}

void CustomGridModel3::IntegerColumnCustomComponent3::sliderValueChanged (juce::Slider*)
{
    // Every user change goes to moveBoundary with this cell's row and column, count cells
    // included.
    owner.moveBoundary (row, columnId, slider.getValue());
}

//==============================================================================
CustomGridModel3::CustomGridModel3 (SectionGridOwner* gridOwner, QuickTimeMovieComponent* moviePlayer)
    : owner (gridOwner), player (moviePlayer)
{
}

void CustomGridModel3::addColumns (juce::TableHeaderComponent& header)
{
    // All eight columns are added in id order before any is hidden.
    for (auto& c : columnLayouts)
        header.addColumn (c.title, c.id, c.width, c.minimum, c.maximum, juce::TableHeaderComponent::defaultFlags);

    for (auto& c : columnLayouts)
        if (! c.shown)
            header.setColumnVisible (c.id, false);
}

int CustomGridModel3::getNumRows()
{
    // Row count follows startTime, while the cell accessors check rows against getNumSections().
    return startTime.size();
}

void CustomGridModel3::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // Each paint of a selected row also hands that row to the owner's setLoopSection, so every
    // repaint repeats the call.
    if (rowIsSelected)
    {
        g.fillAll (juce::Colour (0xffffff00));
        g.fillAll (gCol (60));
        if (owner != nullptr)
            owner->setLoopSection (rowNumber);
    }
    else
    {
        g.fillAll (juce::Colour (0xffd3d3d3));
        g.fillAll (gCol (61));
    }
}

void CustomGridModel3::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (gCol (62));
    g.setFont (12.0f);
    g.drawText (getCellText (rowNumber, columnId), 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* CustomGridModel3::refreshComponentForCell (int rowNumber, int columnId, bool,
                                                            juce::Component* existing)
{
    // Columns other than start, finish, play count and enabled get no component and show only the
    // text paintCell draws.
    const auto wantedKind = isTimeColumn (columnId)  ? IntegerColumnCustomComponent3::timeKind
                          : isCountColumn (columnId) ? IntegerColumnCustomComponent3::countKind
                                                     : std::optional<IntegerColumnCustomComponent3::Kind>();
    if (! wantedKind)
        return nullptr;

    auto* editor = dynamic_cast<IntegerColumnCustomComponent3*> (existing);
    // An existing editor is reused only when its kind matches, so a time editor never ends up in a
    // count cell or the reverse.
    if (editor == nullptr || editor->getKind() != *wantedKind)
        editor = new IntegerColumnCustomComponent3 (*this, *wantedKind);   // the table owns it and deletes the old one

    editor->setRowAndColumn (rowNumber, columnId);
    return editor;
}

void CustomGridModel3::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    editCellText (rowNumber, columnId);
}

void CustomGridModel3::backgroundClicked (const juce::MouseEvent&)
{
    plog ("*** sections grid background clicked");
}

int CustomGridModel3::getColumnAutoSizeWidth (int columnId)
{
    switch (columnId)
    {
        case rowixColumn:     return 30;
        case startColumn:
        case finishColumn:    return 100;
        case nameColumn:
        case playCountColumn:
        case enabledColumn:   return 80;
        default:              return 120;
    }
}

//==============================================================================
float CustomGridModel3::getSliderVal (int row, int column) const
{
    // Rows out of range, and the name and score columns, read as 0.
    if (! isRow (row))
        return 0.0f;

    switch (column)
    {
        case rowixColumn:     return (float) row;
        case startColumn:     return startTime[row];
        case finishColumn:    return stopTime[row];
        case playCountColumn: return (float) playCount[row];
        case enabledColumn:   return enabled[row] ? 1.0f : 0.0f;
        default:              return 0.0f;
    }
}

juce::String CustomGridModel3::getCellText (int row, int column) const
{
    if (! isRow (row))
        return {};

    // Number cells carry a short prefix: row 2 starting at 12.5 s reads "sta 12.5". Text cells
    // show their stored value unprefixed, and editCellText passes this text to askSectionText with
    // the title.
    switch (column)
    {
        case rowixColumn:     return "row " + juce::String (row);
        case startColumn:     return "sta " + juce::String (startTime[row]);
        case finishColumn:    return "sto " + juce::String (stopTime[row]);
        case nameColumn:      return chapName[row];
        case playCountColumn: return "plc " + juce::String (playCount[row]);
        case enabledColumn:   return "ena " + juce::String (enabled[row] ? 1 : 0);
        case scoreFileColumn: return chapScoreFilename[row];
        case scorePosColumn:  return juce::String (chapScorePos[row]);
        default:              return {};
    }
}

juce::String CustomGridModel3::dialogTitleFor (int column)
{
    switch (column)
    {
        case nameColumn:      return "Enter text for section";
        case scoreFileColumn: return "Enter name of file";
        case scorePosColumn:  return "Enter position";
        default:              return {};
    }
}

void CustomGridModel3::editCellText (int row, int column)
{
    const auto title = dialogTitleFor (column);
    if (title.isEmpty() || ! isRow (row) || owner == nullptr)
        return;

    // The flag stays set for the whole askSectionText call and is cleared whether or not text
    // comes back.
    sectionDialogOpen = true;
    // An empty optional leaves the section unchanged and sends no notifications.
    if (auto text = owner->askSectionText (title, getCellText (row, column)))
    {
        applyCellText (row, column, *text);
        owner->sectionsChanged();
        owner->refreshSectionGrid();
    }
    sectionDialogOpen = false;
}

bool CustomGridModel3::applyCellText (int row, int column, const juce::String& text)
{
    if (! isRow (row))
        return false;

    switch (column)
    {
        case nameColumn:      chapName.set (row, text); break;
        case scoreFileColumn: chapScoreFilename.set (row, text); break;
        case scorePosColumn:  chapScorePos.set (row, SongFileText::leadingInt (text)); break;
        default:              return false;
    }
    plog ("*** section " + juce::String (row) + " column " + juce::String (column) + " = " + text);
    return true;
}

void CustomGridModel3::moveBoundary (int row, int column, double value)
{
    // Out-of-range rows and every column other than start and finish change nothing and notify no
    // one.
    if (! isRow (row) || ! isTimeColumn (column))
        return;

    const auto v = (float) value;
    // Boundaries are shared: with sections 0-10, 10-20 and 20-30, moving row 1's start to 12 also
    // sets row 0's stop to 12, and moving row 1's finish to 18 sets row 2's start to 18. The first
    // start and the last finish have no neighbour.
    if (column == startColumn)
    {
        startTime.set (row, v);
        if (row > 0)
            stopTime.set (row - 1, v);
    }
    else
    {
        stopTime.set (row, v);
        if (row < getNumSections() - 1)
            startTime.set (row + 1, v);
    }

    if (owner != nullptr)
        owner->sectionsChanged();
}

bool CustomGridModel3::addRow()
{
    // Refused without any notification when there is no owner or checkSongLoaded reports no song.
    if (owner == nullptr || ! owner->checkSongLoaded())
        return false;

    // The new section continues from the last stop, or from 0 when there are none: a last stop of
    // 180 s in a 200 s song gives 180 to 200, and a last stop at the song's end gives a
    // zero-length section.
    const float newStart = stopTime.isEmpty() ? 0.0f : stopTime.getLast();
    appendSection (newStart, (float) owner->getSongLengthSeconds(), "x", 0, "x");
    plog ("*** add Row: maxIndex = " + juce::String (maxIndex));

    owner->sectionsChanged();
    owner->refreshSectionGrid();
    return true;
}

bool CustomGridModel3::delRow()
{
    // At least two sections must remain: three go down to two, two are refused, and the message
    // appears only when an owner exists.
    if (getNumSections() < 3)
    {
        if (owner != nullptr)
            owner->showMessage ("Cannot delete this row", "You must have at least 2 sections for each song");
        return false;
    }

    // The last section goes, whichever row is selected.
    removeLastSection();
    plog ("*** del Row: maxIndex = " + juce::String (maxIndex));

    if (owner != nullptr)
    {
        owner->sectionsChanged();
        owner->refreshSectionGrid();
        owner->refreshSongTable();
    }
    return true;
}
