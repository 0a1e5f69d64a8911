#include "ScoreViewControls.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "online/DeploymentConfig.h"

namespace
{
    using Group = ViewSwitcher::Group;

    constexpr const char* markingTools[] { "Edit Off", "Save to File", "Show Score", "Back To Normal", "Mark Score",
                                           "Get Scroll Pos", "Set Scroll Pos", "Reset List" };
}

ScoreViewControls::ScoreViewControls (ControlCanvas& canvasToUse, Song songToUse)
    : canvas (canvasToUse), song (std::move (songToUse)),
      scoreView (*this, AppFolders::getSongsFolder(), DeploymentConfig::storageBase()),
      helpWindow (JUCE_APPLICATION_NAME_STRING " 4.0.0", AppFolders::getSongsFolder())
{
    // Only its own controls take clicks: the time bar under its top edge stays usable.
    scoreView.setInterceptsMouseClicks (false, true);
    canvas.addChild (scoreView);

    canvas.addMenuButton ("annotation button", "Annotation");
    canvas.addMenuButton ("custom score", "Browse");
    canvas.addMenuButton ("score links", "Links");
    canvas.addMenuButton ("image score", "Image");
    for (auto* text : markingTools)
        canvas.addMenuButton (text, text);
    canvas.addEditor ("scroll position");
    imageChooser = &canvas.add (std::make_unique<juce::ComboBox> ("score image chooser"));
}

juce::String ScoreViewControls::linkSongId()
{
    return appShell().gLibraryActive ? song.librarySongId() : song.setListSongId();
}

void ScoreViewControls::registerAndPlace()
{
    canvas.views.add (scoreView, Group::scoreViews);
    canvas.layout.place (scoreView, ScoreView::designArea);

    // Shown by the score-marking mode, not by a view change.
    for (auto* name : { "annotation button", "custom score", "score links", "image score" })
        canvas.views.add (canvas.named (name), Group::never);
    for (auto* name : markingTools)
        canvas.views.add (canvas.named (name), Group::never);
    canvas.views.add (canvas.named ("scroll position"), Group::never);
    canvas.views.add (*imageChooser, Group::never);
}

void ScoreViewControls::showHelp()
{
    helpWindow.show();
}

void ScoreViewControls::showScoreMarkControls (bool shown)
{
    for (auto* name : { "Mark Score", "Edit Off", "Save to File", "Show Score", "Back To Normal" })
        canvas.named (name).setVisible (shown);
    imageChooser->setVisible (shown);
}

void ScoreViewControls::showScorePositionControls (int userLevel)
{
    const bool shown = userLevel > 2;
    for (auto* name : { "scroll position", "Get Scroll Pos", "Back To Normal" })
        canvas.named (name).setVisible (shown);
}

void ScoreViewControls::fillScoreImageChooser (const juce::Array<std::pair<juce::String, int>>& items, bool shown)
{
    imageChooser->clear (juce::dontSendNotification);
    for (const auto& [text, id] : items)
        imageChooser->addItem (text, id);
    imageChooser->setVisible (shown);
}
