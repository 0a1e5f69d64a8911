/*
 * The modal "Import stems" form over an ImportDialogModel. It holds text editors for the song
 * fields and folder name, the stem-name choice, and a table of the model's stem rows whose toggle
 * and text cells write straight into those rows. Rows are reordered by dragging inside the table:
 * the dragged row's index travels in a text description, and the table, as drop target, turns it
 * back into a moveRow call. Each button first copies every edit into the model, then reports which
 * button was pressed. The warning line is refreshed at construction and after each toggle.
 */
#include "ImportStemsDialog.h"

namespace
{
    // Drag descriptions start with this so the table accepts only its own row drags; the row index
    // follows it.
    const juce::String dragPrefix ("stemrow:");

    struct FieldSpec
    {
        const char* name;
        const char* label;
        // Pointer to the SongImportFields member this editor shows and writes back.
        juce::String SongImportFields::* member;
    };

    // The order here is the order of the editors and labels, so index i of fields and labels is
    // this entry. The folder editor comes after them at index numSongFields.
    const FieldSpec fieldSpecs[] {
        { "Song ID", "Song ID:", &SongImportFields::songId },
        { "Song Title", "Song Title:", &SongImportFields::title },
        { "Artist", "Artist:", &SongImportFields::artist },
        { "Song Key", "Song Key:", &SongImportFields::key },
        { "BPM", "BPM:", &SongImportFields::bpm },
        { "Genre", "Genre:", &SongImportFields::genre },
        { "Decade", "Decade:", &SongImportFields::decade },
    };
    constexpr int numSongFields = (int) std::size (fieldSpecs);

    /** The "isoffset" and "import" cells: a toggle that shows and flips the row's flag. */
    class StemImportBoolComp : public juce::ToggleButton
    {
    public:
        explicit StemImportBoolComp (std::function<void()> changed)
        {
            // The look-and-feel draws for a dark ground; the table's rows are light.
            setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
            setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::grey);
            // The flag points into a model row, so a click writes that row directly and then runs
            // the callback (the warning refresh). Before showFlag is called, a click changes
            // nothing.
            onClick = [this, changed] { if (flag != nullptr) { *flag = getToggleState(); changed(); } };
        }

        void showFlag (bool& rowFlag)
        {
            // The table reuses cells for other rows, so each refresh points the flag at the
            // current row's field.
            flag = &rowFlag;
            setToggleState (rowFlag, juce::dontSendNotification);
        }

    private:
        bool* flag = nullptr;
    };

    /** The "newname" and "offset" cells: text edited in place and written back. */
    class StemTextCell : public juce::Label
    {
    public:
        StemTextCell()
        {
            // Editing starts on a double click, and leaving the field keeps the edit rather than
            // discarding it.
            setEditable (false, true, false);
            setColour (juce::Label::textColourId, juce::Colours::black);
        }

        void showText (const juce::String& text, std::function<void (const juce::String&)> store)
        {
            setText (text, juce::dontSendNotification);
            onTextChange = [this, store] { store (getText()); };
        }
    };

    double offsetFromText (const juce::String& text)
    {
        const auto t = text.trim();
        // Anything but digits, dots and signs gives 0: " -0.25 " gives -0.25, and "1.5s" gives 0.
        return t.isNotEmpty() && t.containsOnly ("0123456789.-+") ? t.getDoubleValue() : 0.0;
    }
}

//==============================================================================
class ImportStemsDialog::StemTableList : public juce::TableListBox,
                                         public juce::DragAndDropTarget
{
public:
    StemTableList (ImportStemsDialog& d) : juce::TableListBox ("StemImportList", &d), dialog (d) {}

    bool isInterestedInDragSource (const SourceDetails& details) override
    {
        return details.description.toString().startsWith (dragPrefix);
    }

    void itemDropped (const SourceDetails& details) override
    {
        // The number after the prefix is the dragged row. A drop below the last row moves it to
        // the end.
        const int from = details.description.toString().fromFirstOccurrenceOf (dragPrefix, false, false).getIntValue();
        const auto local = details.localPosition;
        int to = getRowContainingPosition (local.x, local.y);
        if (to < 0)
            to = getNumRows() - 1;
        dialog.moveRow (from, to);
    }

private:
    ImportStemsDialog& dialog;
};

//==============================================================================
ImportStemsDialog::ImportStemsDialog (ImportDialogModel& m, std::function<void (ImportPrompts::DialogButton)> callback)
    : model (m), onButton (std::move (callback))
{
    for (auto& spec : fieldSpecs)
    {
        auto* label = labels.add (new juce::Label ({}, spec.label));
        auto* field = fields.add (new juce::TextEditor (spec.name));
        field->setText (model.fields.*spec.member, false);
        addAndMakeVisible (label);
        addAndMakeVisible (field);
    }
    // The folder editor goes last, after the song fields; resized and copyFieldsToModel rely on
    // that by index.
    auto* folderLabel = labels.add (new juce::Label ({}, "Folder name:"));
    auto* folderField = fields.add (new juce::TextEditor ("Folder"));
    folderField->setText (model.folderName, false);
    addAndMakeVisible (folderLabel);
    addAndMakeVisible (folderField);

    // Item IDs are the option numbers themselves, so the model's stemOption can be selected
    // directly.
    for (int option = 1; option <= model.highestOption; ++option)
        stemNameChoice.addItem (ImportDialogModel::optionText (option), option);
    stemNameChoice.setSelectedId (model.stemOption, juce::dontSendNotification);
    addAndMakeVisible (stemNameLabel);
    addAndMakeVisible (stemNameChoice);

    table = std::make_unique<StemTableList> (*this);
    auto& header = table->getHeader();
    const std::pair<const char*, int> columns[] { { "name", 100 }, { "newname", 100 }, { "origpos", 80 }, { "length", 80 },
                                                  { "isoffset", 80 }, { "offset", 80 }, { "import", 80 } };
    // IDs are handed out in this array's order starting at nameColumn, so the array order decides
    // which column constant each title gets. Each column has a 30 pixel minimum width and no
    // maximum.
    int id = nameColumn;
    for (auto& [title, width] : columns)
        header.addColumn (title, id++, width, 30, -1, juce::TableHeaderComponent::defaultFlags);
    table->setRowHeight (20);
    table->setHeaderHeight (30);
    addAndMakeVisible (*table);

    warning.setColour (juce::Label::textColourId, juce::Colours::orange);
    addAndMakeVisible (warning);
    updateWarning();

    // Return presses ok and Escape presses cancel.
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    okButton.onClick = [this] { finish (ImportPrompts::DialogButton::ok); };
    parseButton.onClick = [this] { finish (ImportPrompts::DialogButton::parseFolderName); };
    cancelButton.onClick = [this] { finish (ImportPrompts::DialogButton::cancel); };
    for (auto* b : { &okButton, &parseButton, &cancelButton })
        addAndMakeVisible (b);

    setSize (1100, 760);
}

ImportStemsDialog::~ImportStemsDialog() = default;

void ImportStemsDialog::resized()
{
    // The song's fields in a column left of the table; the folder name, often long, gets a
    // wide field of its own under the table.
    constexpr int labelX = 10, labelWidth = 100, fieldX = 110, fieldWidth = 230, rowHeight = 30, top = 50;
    // Example: seven fields at 30 pixel steps from 50 put the stem-name label at 50 + 210 + 20 =
    // 280 and its box at 306.
    for (int i = 0; i < numSongFields; ++i)
    {
        labels[i]->setBounds (labelX, top + i * rowHeight, labelWidth, 24);
        fields[i]->setBounds (fieldX, top + i * rowHeight, fieldWidth, 24);
    }
    const int choiceY = top + numSongFields * rowHeight + 20;
    stemNameLabel.setBounds (labelX, choiceY, labelWidth, 24);
    stemNameChoice.setBounds (labelX, choiceY + 26, fieldX + fieldWidth - labelX, 24);

    table->setBounds (350, 50, 700, 400);
    warning.setBounds (350, 460, 700, 24);

    labels[numSongFields]->setBounds (labelX, 510, labelWidth, 24);
    // 110 + 940 = 1050 ends the folder field level with the table's right edge (350 + 700).
    fields[numSongFields]->setBounds (fieldX, 510, fieldWidth + 250 + 460, 24);

    const int buttonY = getHeight() - 60;
    // At the dialog's width of 1100, the buttons start at 290, 460 and 670, centred as a group.
    okButton.setBounds (getWidth() / 2 - 260, buttonY, 140, 30);
    parseButton.setBounds (getWidth() / 2 - 90, buttonY, 180, 30);
    cancelButton.setBounds (getWidth() / 2 + 120, buttonY, 140, 30);
}

juce::TextEditor* ImportStemsDialog::getField (const juce::String& name)
{
    for (auto* f : fields)
        if (f->getName() == name)
            return f;
    return nullptr;
}

juce::TableListBox& ImportStemsDialog::getTable()
{
    return *table;
}

juce::Button& ImportStemsDialog::getButton (ImportPrompts::DialogButton which)
{
    switch (which)
    {
        case ImportPrompts::DialogButton::ok: return okButton;
        case ImportPrompts::DialogButton::parseFolderName: return parseButton;
        case ImportPrompts::DialogButton::cancel: break;
    }
    // Cancel, and any value not listed, returns the cancel button.
    return cancelButton;
}

void ImportStemsDialog::moveRow (int from, int to)
{
    model.table.moveRow (from, to);
    table->updateContent();
    table->repaint();
    // The target is clamped to the existing rows, and to 0 for an empty table, before it is
    // selected.
    table->selectRow (juce::jlimit (0, juce::jmax (0, model.table.size() - 1), to));
}

void ImportStemsDialog::copyFieldsToModel()
{
    for (int i = 0; i < numSongFields; ++i)
        model.fields.*(fieldSpecs[i].member) = fields[i]->getText();
    model.folderName = fields[numSongFields]->getText();
    // An ID of 0 means nothing is chosen, so the earlier option is kept.
    if (stemNameChoice.getSelectedId() > 0)
        model.stemOption = stemNameChoice.getSelectedId();
}

void ImportStemsDialog::finish (ImportPrompts::DialogButton which)
{
    // Edits go into the model on every button, cancel included, so the caller sees them whatever
    // it decides.
    copyFieldsToModel();
    if (onButton)
        onButton (which);
}

void ImportStemsDialog::updateWarning()
{
    juce::StringArray problems;
    // Only rows marked for import with a negative length (the unreadable mark) count as problems,
    // and a table with nothing marked for import adds its own. The text is empty when there is no
    // problem.
    for (auto& row : model.table.rows)
        if (row.import && row.length < 0)
            problems.add ("\"" + row.name + "\" cannot be read");
    if (model.table.importedRows().empty())
        problems.add ("No stem is marked for import");
    warning.setText (problems.joinIntoString ("; "), juce::dontSendNotification);
}

//==============================================================================
int ImportStemsDialog::getNumRows()
{
    return model.table.size();
}

void ImportStemsDialog::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    g.fillAll (selected ? juce::Colours::lightblue : juce::Colours::white);
}

void ImportStemsDialog::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (row < 0 || row >= model.table.size())
        return;
    const auto& r = model.table.rows[(size_t) row];
    juce::String text;
    // Only the name, original position and length are drawn here; the other columns hold
    // components.
    switch (column)
    {
        case nameColumn:    text = r.name; break;
        case origposColumn: text = juce::String (r.origpos); break;
        // A negative length reads "unreadable"; otherwise it shows two decimals, so 183.456 shows
        // 183.46.
        case lengthColumn:  text = r.length < 0 ? juce::String ("unreadable") : juce::String (r.length, 2); break;
        default: return;
    }
    g.setColour (juce::Colours::black);
    g.setFont (14.0f);
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* ImportStemsDialog::refreshComponentForCell (int row, int column, bool, juce::Component* existing)
{
    if (row < 0 || row >= model.table.size())
    {
        // The table owns what this returns. A component that is no longer wanted is deleted here,
        // and a new one is made when the existing one is of the wrong kind.
        delete existing;
        return nullptr;
    }
    auto& r = model.table.rows[(size_t) row];

    if (column == isoffsetColumn || column == importColumn)
    {
        auto* toggle = dynamic_cast<StemImportBoolComp*> (existing);
        if (toggle == nullptr)
        {
            delete existing;
            toggle = new StemImportBoolComp ([this] { updateWarning(); });
        }
        toggle->showFlag (column == importColumn ? r.import : r.isoffset);
        return toggle;
    }

    if (column == newnameColumn || column == offsetColumn)
    {
        auto* cell = dynamic_cast<StemTextCell*> (existing);
        if (cell == nullptr)
        {
            delete existing;
            cell = new StemTextCell();
        }
        if (column == newnameColumn)
            cell->showText (r.newname, [this, row] (const juce::String& t) { model.table.rows[(size_t) row].newname = t; });
        else
            cell->showText (juce::String (r.offset), [this, row] (const juce::String& t) { model.table.rows[(size_t) row].offset = offsetFromText (t); });
        return cell;
    }

    delete existing;
    return nullptr;
}

juce::var ImportStemsDialog::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    // Only the first selected row is dragged. With no selection this returns an empty var, and no
    // drag starts.
    return rows.isEmpty() ? juce::var() : juce::var (dragPrefix + juce::String (rows[0]));
}
