/*
 * Creates the player's view buttons, set-list buttons, section fields and count-in controls on the
 * shared canvas, keeping only the addresses the canvas returns, then gives each a view group and a
 * design-space rectangle. The four build methods must run before registerAndPlace, which
 * dereferences every pointer they set. Typing in a section field writes the parsed number straight
 * into the player state. The count-in field is only read on demand, through getCountInOffset.
 */
#include "PlayerViewControls.h"
#include "player/PlayerState.h"

namespace
{
    using Group = ViewSwitcher::Group;
    using View = ViewSwitcher::View;

    // These are panel rectangles in design coordinates. The set-list column runs from 130 to 460
    // and the stem column from 470 to 1150. The wide variants span both columns, from 130 to 1150,
    // for the views that give one panel the whole width.
    const juce::Rectangle<int> setListPanel { 130, 180, 330, 580 };
    const juce::Rectangle<int> setListWide { 130, 180, 1020, 580 };
    const juce::Rectangle<int> stemsPanel { 470, 180, 680, 580 };
    const juce::Rectangle<int> stemsWide { 130, 180, 1020, 580 };

    // Strip area inside a panel: 30 off the top, 70 off the bottom and 6 off each side. For
    // stemsPanel {470,180,680,580} this gives {476,210,668,480}.
    juce::Rectangle<int> stripsIn (juce::Rectangle<int> panel)
    {
        return panel.withTrimmedTop (30).withTrimmedBottom (70).reduced (6, 0);
    }
}

PlayerViewControls::PlayerViewControls (ControlCanvas& canvasToUse) : canvas (canvasToUse)
{
}

void PlayerViewControls::buildViewButtons()
{
    // The canvas creates these and returns references; only the addresses are kept here, for
    // placing and for callers that read the public members.
    bandButton = &canvas.addMenuButton ("band button", "Band");
    setlistButton = &canvas.addMenuButton ("setlist button", "Set List");
    // The two arrows differ only in name and in the second argument (0.0 and 0.5). listenTo then
    // hooks both up to the canvas, which the menu buttons above are not here.
    leftArrow = &canvas.add (std::make_unique<CustomArrowButton> ("sectionExpandLeftButton", 0.0f));
    rightArrow = &canvas.add (std::make_unique<CustomArrowButton> ("sectionExpandRightButton", 0.5f));
    canvas.listenTo (*leftArrow);
    canvas.listenTo (*rightArrow);
}

void PlayerViewControls::buildSetListButtons()
{
    clearPlaylistButton = &canvas.addImageButton ("clearPlaylistButton", "clear_setlist");
    addSongsButton = &canvas.addImageButton ("addSongsButton", "add_songs");
    resetSongButton = &canvas.addImageButton ("resetsongbutton", "reset_song");
    saveSongButton = &canvas.addImageButton ("savesongbutton", "save_mix");
    exportButton = &canvas.addMenuButton ("export practice mix button", "Export Practice Mix...");
}

void PlayerViewControls::buildSectionFields()
{
    totalTimeLabel = &canvas.addLabel ("total time label", "Total time:");
    // Passing this makes the class the editors' listener, so each edit reaches
    // textEditorTextChanged. The fields start empty.
    fromSectionField = &canvas.addEditor ("from section", {}, this);
    toSectionField = &canvas.addEditor ("to section", {}, this);
    loopSectionField = &canvas.addEditor ("loop section", {}, this);
    transitionTimeField = &canvas.addEditor ("transition time", {}, this);
}

void PlayerViewControls::buildCountIn()
{
    countInLabel = &canvas.addLabel ("countin offset (secs)", "countin offset (secs)");
    // Starts at "0", so getCountInOffset gives 0.0 before any typing.
    countInField = &canvas.addEditor ("countin offset", "0", this);
}

double PlayerViewControls::getCountInOffset() const
{
    // The text is parsed on each call, and text that does not start with a number yields 0.0.
    // buildCountIn must have run first, or countInField is null.
    return countInField->getText().getDoubleValue();
}

void PlayerViewControls::registerAndPlace (juce::Component& setListTable, juce::Component& totalTimeValue,
                                           juce::Component& stemList, juce::Component& movieWindow)
{
    auto& views = canvas.views;
    auto& layout = canvas.layout;

    // Group membership decides which views show each control. Every pointer used here must already
    // be set by the build methods.
    views.add (*bandButton, Group::bandAndSetList);
    views.add (*setlistButton, Group::bandAndSetList);
    views.add (*leftArrow, Group::leftArrow);
    views.add (*rightArrow, Group::rightArrow);
    for (auto* c : { &stemList, (juce::Component*) resetSongButton, (juce::Component*) saveSongButton })
        views.add (*c, Group::stemStrips);
    for (auto* c : { &setListTable, (juce::Component*) totalTimeLabel, &totalTimeValue,
                     (juce::Component*) addSongsButton, (juce::Component*) clearPlaylistButton,
                     (juce::Component*) fromSectionField, (juce::Component*) toSectionField,
                     (juce::Component*) loopSectionField, (juce::Component*) transitionTimeField,
                     (juce::Component*) exportButton })
        views.add (*c, Group::setList);
    views.add (movieWindow, Group::songFileField);
    views.add (*countInLabel, Group::countIn);
    views.add (*countInField, Group::countIn);

    // place sets the default rectangle and placeInView overrides it for one view. The table is 400
    // high everywhere, but spans both columns only in setListView.
    layout.place (setListTable, setListPanel.withHeight (400));
    layout.placeInView (setListTable, View::setListView, setListWide.withHeight (400));
    // Beside the count-in field, under its label, which an operator sees at the panel's foot.
    layout.place (*totalTimeLabel, { 214, 624, 86, 22 });
    layout.place (totalTimeValue, { 300, 624, 60, 22 });
    layout.place (*addSongsButton, { 360, 588, 44, 34 });
    layout.place (*clearPlaylistButton, { 410, 588, 44, 34 });
    // The three section fields sit in one row 100 apart: x = 180, 280 and 380, at y 652.
    juce::TextEditor* sectionFields[] { fromSectionField, toSectionField, loopSectionField };
    for (int i = 0; i < 3; ++i)
        layout.place (*sectionFields[i], { 180 + 100 * i, 652, 44, 22 });
    layout.place (*transitionTimeField, { 180, 680, 44, 22 });
    layout.place (*exportButton, { 240, 678, 214, 26 });
    layout.place (movieWindow, { 480, 592, 660, 26 });
    layout.place (*bandButton, { 136, 712, 100, 36 });
    layout.place (*setlistButton, { 246, 712, 110, 36 });
    layout.place (*leftArrow, { 362, 712, 36, 36 });
    layout.place (*rightArrow, { 412, 712, 36, 36 });

    layout.place (stemList, stripsIn (stemsPanel));
    // In bandView the stem strips take both columns instead of the right one alone.
    layout.placeInView (stemList, View::bandView, stripsIn (stemsWide));
    layout.place (*resetSongButton, { 1040, 712, 44, 40 });
    layout.place (*saveSongButton, { 1094, 712, 44, 40 });

    // The count-in field at x 144 sits on the same line (y 624) as the total time label at x 214,
    // to its left.
    layout.place (*countInLabel, { 144, 584, 200, 40 });
    layout.place (*countInField, { 144, 624, 60, 20 });
}

// Called on every text change, not only on return, so a partial entry such as "1" on the way to
// "12" is stored first. getIntValue gives 0 for empty or non-numeric text, and the count-in field
// matches no branch.
void PlayerViewControls::textEditorTextChanged (juce::TextEditor& editor)
{
    auto& s = playerState();
    if (&editor == fromSectionField)
        s.gFromSection = editor.getText().getIntValue();
    else if (&editor == toSectionField)
        s.gToSection = editor.getText().getIntValue();
    else if (&editor == loopSectionField)
        s.gLoopSection = editor.getText().getIntValue();
    else if (&editor == transitionTimeField)
        s.gTransitionTime = editor.getText().getDoubleValue();
}
