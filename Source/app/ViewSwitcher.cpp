/*
 * Keeps the registered controls with their groups and sets each one's visibility from the current
 * view in appShell and the given conditions. selectView stores the view, hides every control
 * outside the always group, then sets every control's visibility from isShownIn, which turns the
 * always controls visible again in the second pass.
 */
#include "ViewSwitcher.h"
#include "base/AppShellState.h"

namespace
{
    // The exact user level both administrator groups require.
    constexpr int administratorLevel = 99;

    bool isOneOf (int view, std::initializer_list<int> views)
    {
        return std::find (views.begin(), views.end(), view) != views.end();
    }

    bool isScoreView (int view)
    {
        return view == ViewSwitcher::scoreView
            || (view >= ViewSwitcher::customScoreView && view <= ViewSwitcher::tutorialLinksView);
    }
}

bool ViewSwitcher::isShownIn (Group group, int view, const Conditions& c)
{
    switch (group)
    {
        case Group::always:         return true;
        case Group::administrator:  return c.userLevel == administratorLevel;
        case Group::administratorTestList: return c.userLevel == administratorLevel && c.testSongList;
        case Group::testSongList:   return c.testSongList;
        case Group::never:          return false;
        case Group::bandAndSetList: return isOneOf (view, { playerView, bandView, setListView });
        case Group::leftArrow:      return isOneOf (view, { playerView, setListView });
        case Group::rightArrow:     return isOneOf (view, { playerView, bandView });
        case Group::stemStrips:     return isOneOf (view, { playerView, bandView });
        case Group::setList:        return isOneOf (view, { playerView, setListView });
        case Group::songFileField:  return view == setListView;
        case Group::library:        return view == libraryView;
        case Group::scoreViews:     return isScoreView (view);
        case Group::tutorialViews:  return isOneOf (view, { tutorialsView, customTutorialView, tutorialLinksView });
        case Group::urlViews:       return isOneOf (view, { customScoreView, customTutorialView });
        case Group::tuner:          return view == tunerView;
        case Group::videoButton:    return c.floatingVideo;
        case Group::videoControls:  return c.floatingVideo && view == videoView;
        // The view is ignored here: levels 3 and above pass.
        case Group::countIn:        return c.userLevel > 2;
    }
    // Reached only for a Group value outside the named cases, which is then hidden.
    return false;
}

void ViewSwitcher::add (juce::Component& control, Group group)
{
    // A raw pointer is stored; a control added twice gets two entries, and in showViewControls the
    // later entry's visibility wins.
    controls.emplace_back (&control, group);
}

void ViewSwitcher::hideViewControls()
{
    for (auto& [control, group] : controls)
        if (group != Group::always)
            control->setVisible (false);
}

void ViewSwitcher::showViewControls (const Conditions& conditions)
{
    // The view is read back from appShell, so a gViewMode set elsewhere is followed too.
    const int view = getViewMode();
    for (auto& [control, group] : controls)
        control->setVisible (isShownIn (group, view, conditions));
}

void ViewSwitcher::selectView (int view, const Conditions& conditions)
{
    appShell().gViewMode = view;
    hideViewControls();
    showViewControls (conditions);
}

int ViewSwitcher::getViewMode() const
{
    return appShell().gViewMode;
}
