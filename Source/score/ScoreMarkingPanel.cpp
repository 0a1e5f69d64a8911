/*
 * Builds the column of marking tools and wires them to the view, the host and ScoreMarkingTools.
 * Each tool is registered with a pixel y measured in window coordinates. rows stores it relative
 * to pixelArea's top, and resized lays every row out as a 100 x 20 strip. Tools start hidden, and
 * showTools or showPositionTools reveals them. Actions that change section data report it through
 * onSectionsChanged, and saving is left to onSaveToFile.
 */
#include "ScoreMarkingPanel.h"
#include "ScoreState.h"
#include "ScoreView.h"
#include "ScoreViewHost.h"
#include "player/PlayerState.h"
#include "song/SectionModelData.h"

const juce::Rectangle<int> ScoreMarkingPanel::pixelArea { 10, 420, 100, 250 };

namespace
{
    const char* const positionToolNames[] = { "Get Scroll Pos", "Back To Normal" };
}

bool AlertScoreMarkingQuestions::confirmBelowPrevious()
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, ScoreMarkingTools::belowPreviousTitle,
                                               ScoreMarkingTools::belowPreviousText, "ok", "cancel");
}

ScoreMarkingQuestions::AboveNextAnswer AlertScoreMarkingQuestions::askAboveNext()
{
    // showYesNoCancelBox answers 1 for its first button, 2 for the second, 0 for cancel.
    const auto result = juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                                               ScoreMarkingTools::aboveNextTitle, ScoreMarkingTools::aboveNextText,
                                                               "set and fix", "set only", "cancel");
    return result == 1 ? setAndFix : result == 2 ? setOnly : cancel;
}

ScoreMarkingPanel::ScoreMarkingPanel (ScoreViewHost& h, ScoreView& v, ScoreMarkingQuestions& questions, juce::File folder)
    : host (h), view (v), tools (questions), songsFolder (std::move (folder))
{
    setName ("score marking tools");
    // The panel itself lets clicks through to what lies under its area, while its tools still
    // receive them.
    setInterceptsMouseClicks (false, true);

    addTool (scoreChooser, "score image chooser", 420);
    // Item ID 1 is always "Choose...", so selecting it opens the file chooser rather than picking
    // a score.
    scoreChooser.onChange = [this] { if (scoreChooser.getSelectedId() == 1) chooseFile(); };

    const std::pair<const char*, std::function<void()>> actions[] = {
        { "Mark Score",     [this] { markScore(); } },
        { "Get Scroll Pos", [this] { getScrollPos(); } },
        { "Set Scroll Pos", [this] { setScrollPos(); } },
        { "Reset List",     [this] { resetList(); } },
        { "Edit On",        [this] { button ("Edit On").setButtonText (ScoreMarkingTools::toggleEdit()); } },
        { "Save to File",   [this] { if (onSaveToFile) onSaveToFile(); } },
        { "Show Score",     [this] { button ("Show Score").setButtonText (view.toggleShowScore()); } },
        { "Back To Normal", [this] { getScrollPos(); } },
    };
    // One y per action, in the same order. For example, "Mark Score" at 443 becomes row y 23,
    // after subtracting pixelArea's top of 420.
    const int ys[] = { 443, 489, 512, 535, 558, 581, 604, 627 };
    for (size_t i = 0; i < std::size (actions); ++i)
    {
        auto* b = buttons.add (new juce::TextButton (actions[i].first));
        b->onClick = actions[i].second;
        addTool (*b, actions[i].first, ys[i]);
    }
    // The switch's text is set from the shared edit state; the button keeps the name "Edit On" for
    // lookups whatever text it shows.
    button ("Edit On").setButtonText (ScoreMarkingTools::editText());
    addTool (box, "scroll position", 466);
    view.onScorePositionShown = [this] (int loc) { box.setText (juce::String (loc), false); };
    view.onScoreFileDropped = [this] (const juce::String& name) { addChooserItem (name); };
}

void ScoreMarkingPanel::addTool (juce::Component& c, const juce::String& name, int y)
{
    c.setName (name);
    // Added hidden: nothing shows until showTools or showPositionTools makes it visible.
    addChildComponent (c);
    rows.emplace_back (&c, y - pixelArea.getY());
}

juce::TextButton& ScoreMarkingPanel::button (const juce::String& name)
{
    // Buttons are matched by component name, which addTool set to the action label, not by their
    // current text.
    for (auto* b : buttons)
        if (b->getName() == name)
            return *b;
    // An unknown name asserts in debug builds and falls back to the first button.
    jassertfalse;
    return *buttons.getFirst();
}

void ScoreMarkingPanel::resized()
{
    for (auto& [c, y] : rows)
        c->setBounds (0, y, 100, 20);
}

void ScoreMarkingPanel::showTools (bool scoreMarkMode, int userLevel)
{
    const auto shown = ScoreMarkingTools::visibility (scoreMarkMode, userLevel);
    // Every tool is set to the mode's visibility first, so the position tools are shown again
    // afterwards when the user level allows.
    for (auto& [c, y] : rows)
        c->setVisible (shown.allTools);
    if (shown.positionTools)
        showPositionTools();
}

void ScoreMarkingPanel::showPositionTools()
{
    // An operator's position tools sit at the foot of the column, below the marking tools.
    moveTool (button ("Back To Normal"), 604);
    // These moves change the stored rows, so they persist through later layouts.
    moveTool (button ("Get Scroll Pos"), 627);
    moveTool (box, 650);
    box.setVisible (true);
    for (auto* name : positionToolNames)
        button (name).setVisible (true);
}

void ScoreMarkingPanel::moveTool (juce::Component& tool, int y)
{
    for (auto& [c, rowY] : rows)
        if (c == &tool)
            rowY = y - pixelArea.getY();
    // Re-laying out every row applies the new y at once.
    resized();
}

void ScoreMarkingPanel::refillChooser (bool shown)
{
    // Cleared without notification so onChange does not fire and open the file chooser.
    scoreChooser.clear (juce::dontSendNotification);
    scoreChooser.addItem (ScoreMarkingTools::chooserFirstItem, 1);
    // An empty text leaves no item shown as selected after the refill.
    scoreChooser.setText ({}, juce::dontSendNotification);
    for (auto& name : ScoreMarkingTools::scoreImagesIn (songsFolder))
        addChooserItem (name);
    scoreChooser.setVisible (shown);
}

void ScoreMarkingPanel::addChooserItem (const juce::String& name)
{
    // Keeps "Choose..." as the first item with ID 1, even if a dropped file arrives before any
    // refill.
    if (scoreChooser.getNumItems() == 0)
        scoreChooser.addItem (ScoreMarkingTools::chooserFirstItem, 1);
    // IDs come from a shared counter, so they stay distinct across refills.
    scoreChooser.addItem (name, scoreState().gNextScoreItemId++);
}

juce::StringArray ScoreMarkingPanel::chooserItems() const
{
    juce::StringArray items;
    // Index 0 holds "Choose...", so listing starts at 1.
    for (int i = 1; i < scoreChooser.getNumItems(); ++i)
        items.add (scoreChooser.getItemText (i));
    return items;
}

void ScoreMarkingPanel::chooseFile()
{
    // The chooser is kept as a member so it outlives this call while the asynchronous dialog is
    // open.
    fileChooser = std::make_unique<juce::FileChooser> (ScoreMarkingTools::chooseFileTitle, songsFolder,
                                                       ScoreMarkingTools::chooseFilePatterns);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chosen)
                              {
                                  // A cancelled dialog yields an empty File, and then nothing is
                                  // added.
                                  if (chosen.getResult() != juce::File())
                                      addChooserItem (chosen.getResult().getFileName());
                                  // Deselecting lets "Choose..." be picked again, since
                                  // reselecting the shown item would raise no change.
                                  scoreChooser.setSelectedId (0, juce::dontSendNotification);
                              });
}

void ScoreMarkingPanel::getScrollPos()
{
    box.setText (juce::String (view.scrollPosition()), false);
}

void ScoreMarkingPanel::setScrollPos()
{
    view.scrollToScorePosition (ScoreMarkingTools::scrollPosFromText (box.getText()));
}

bool ScoreMarkingPanel::markScore()
{
    // The section comes from the player's current section index, and the position from the view's
    // scroll position.
    const bool changed = tools.markScore (host.currentSong(), playerState().gCurSectionIndex, view.scrollPosition());
    if (changed && onSectionsChanged)
        onSectionsChanged();
    return changed;
}

bool ScoreMarkingPanel::resetList()
{
    const bool changed = ScoreMarkingTools::resetList (host.currentSong(), host.setListSongId(), chooserItems());
    if (changed && onSectionsChanged)
        onSectionsChanged();
    return changed;
}
