/*
 * Builds the score view and the score-marking panel on the canvas and routes the panel's callbacks
 * and the view's host queries to the Song callbacks given at construction. Menu and shortcut
 * actions are forwarded to the panel. The constructor adds the children and four menu buttons.
 * registerAndPlace must follow, so that the view is grouped and placed, the buttons are hidden and
 * the panel gets its fixed bounds.
 */
#include "ScoreViewControls.h"
#include "base/ProgramTitle.h"
#include "base/AppFolders.h"
#include "base/AppShellState.h"
#include "online/DeploymentConfig.h"

namespace
{
    using Group = ViewSwitcher::Group;
}

// Member order matters here. scoreView and markingPanel take *this as host, and markingPanel also
// takes scoreView and markingQuestions, which are declared before it.
ScoreViewControls::ScoreViewControls (ControlCanvas& canvasToUse, Song songToUse)
    : canvas (canvasToUse), song (std::move (songToUse)),
      scoreView (*this, AppFolders::getSongsFolder(), DeploymentConfig::storageBase()),
      markingPanel (*this, scoreView, markingQuestions, AppFolders::getSongsFolder()),
      helpWindow (ProgramTitle::window, AppFolders::getSongsFolder())
{
    // Only its own controls take clicks: the time bar under its top edge stays usable.
    scoreView.setInterceptsMouseClicks (false, true);
    canvas.addChild (scoreView);

    canvas.addMenuButton ("annotation button", "Annotation");
    canvas.addMenuButton ("custom score", "Browse");
    canvas.addMenuButton ("score links", "Links");
    canvas.addMenuButton ("image score", "Image");

    // These lambdas call through song, so an empty std::function in it throws
    // std::bad_function_call when the panel fires.
    markingPanel.onSectionsChanged = [this] { song.sectionsChanged(); };
    markingPanel.onSaveToFile = [this] { song.saveSectionsToFile(); };
    canvas.addChild (markingPanel);
}

juce::String ScoreViewControls::linkSongId()
{
    // Picks the library's song while the library is active, otherwise the set list's.
    // getScoreSongId returns the same value.
    return appShell().gLibraryActive ? song.librarySongId() : song.setListSongId();
}

void ScoreViewControls::registerAndPlace()
{
    canvas.views.add (scoreView, Group::scoreViews);
    canvas.layout.place (scoreView, ScoreView::designArea);

    // Never shown: their views are reached through other buttons.
    for (auto* name : { "annotation button", "custom score", "score links", "image score" })
        canvas.views.add (canvas.named (name), Group::never);

    // The tools keep their pixel places whatever the window's size; each tool shows by the mode.
    markingPanel.setBounds (ScoreMarkingPanel::pixelArea);
    // Made visible whatever the mode; showScoreMarkControls then decides which tools inside it
    // show.
    markingPanel.setVisible (true);
    // Raised without taking keyboard focus, so it stays above scoreView, which was added before
    // it.
    markingPanel.toFront (false);
}

void ScoreViewControls::showHelp()
{
    helpWindow.show();
}

void ScoreViewControls::showScoreMarkControls (bool shown, int userLevel)
{
    markingPanel.showTools (shown, userLevel);
}

void ScoreViewControls::showScorePositionControls()
{
    markingPanel.showPositionTools();
}

void ScoreViewControls::refillScoreImageChooser (bool shown)
{
    markingPanel.refillChooser (shown);
}

void ScoreViewControls::copyScorePosition()
{
    // The return value is not used here; the panel's getScrollPos is called for its effect on the
    // position box.
    markingPanel.getScrollPos();
}
