#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Which controls each view shows. Controls are registered with the group they belong
    to; a view change hides every view-only control, then shows the new view's and
    those shown in all views, so no two views' controls are visible together. */
class ViewSwitcher
{
public:
    enum View
    {
        playerView = 1, libraryView = 2, scoreView = 3, tunerView = 4, helpView = 5,
        bandView = 7, setListView = 8, videoView = 9,
        customScoreView = 10, imageScoreView = 11, scoreLinksView = 12, tutorialsView = 13,
        customTutorialView = 14, tutorialLinksView = 15, feedbackView = 16
    };

    enum class Group
    {
        always,            ///< transport, rate, pitch, master volume, logos, menu column
        administrator,     ///< all views for the administrator (level 99): "Switch Song List"
        administratorTestList, ///< all views for the administrator on the test song list: upload, publish, reset
        testSongList,      ///< all views while the test song list is in use
        never,             ///< controls no view shows
        bandAndSetList,    ///< "Band", "Set List": views 1, 7, 8
        leftArrow,         ///< views 1, 8
        rightArrow,        ///< views 1, 7
        stemStrips,        ///< views 1, 7 (strips, reset-song and save-mix)
        setList,           ///< views 1, 8 (table, totals, add and clear, section fields)
        songFileField,     ///< view 8: the movie window's song file field
        library,           ///< view 2
        scoreViews,        ///< views 3, 10 .. 15
        tutorialViews,     ///< views 13 .. 15
        urlViews,          ///< custom score and custom tutorial views
        tuner,             ///< view 4
        videoButton,       ///< all views while the floating video is on
        videoControls,     ///< view 9 while the floating video is on
        countIn            ///< all views for user levels above 2
    };

    /** Process-wide facts that decide the visibility of some groups. */
    struct Conditions
    {
        bool floatingVideo = false;
        int userLevel = -1;
        bool testSongList = false;
    };

    /** True when a group's controls show in a view under the given conditions. */
    static bool isShownIn (Group group, int view, const Conditions& conditions);

    void add (juce::Component& control, Group group);

    /** Hides every control that belongs to one view only. */
    void hideViewControls();

    /** Shows the controls of the current view and those shown in all views. */
    void showViewControls (const Conditions& conditions);

    /** gViewMode := view, then hide and show. */
    void selectView (int view, const Conditions& conditions);

    int getViewMode() const;

private:
    std::vector<std::pair<juce::Component*, Group>> controls;
};
