/*
 * Tests the main window's helper pieces on their own: DesignLayout's scaling of design rectangles,
 * TimeCalculator's conversion between a total in seconds and minutes plus seconds,
 * SongsFolderReset's choice of files to move aside, ViewSwitcher's mapping of control groups to
 * views and its switching of visibility, and ButtonDispatcher's lookup of a clicked button. The
 * view selection test writes the shared appShell() state, so it resets that state before and
 * after.
 */
#include <gtest/gtest.h>
#include "base/AppShellState.h"
#include "app/ButtonDispatcher.h"
#include "app/DesignLayout.h"
#include "app/SongsFolderReset.h"
#include "app/TimeCalculator.h"
#include "app/ViewSwitcher.h"
#include "support/TestHome.h"

//==============================================================================
TEST (DesignLayout, ScalesDesignRectanglesToTheComponentSize)
{
    // The design size is 1160 by 770, so the first case is unchanged; the others scale x and width
    // by width/1160 and y and height by height/770, dropping fractions. At 800 by 531, x 392
    // becomes 270.3, so 270; width 500 becomes 344.8, so 344; height 26 becomes 17.9, so 17.
    struct Case { juce::Rectangle<int> design; int width, height; juce::Rectangle<int> expected; };
    const Case cases[] {
        { { 5, 100, 110, 40 },  1160, 770, { 5, 100, 110, 40 } },
        { { 5, 100, 110, 40 },  580, 385,  { 2, 50, 55, 20 } },
        { { 640, 23, 78, 78 },  580, 385,  { 320, 11, 39, 39 } },
        { { 445, 50, 180, 40 }, 2320, 1540, { 890, 100, 360, 80 } },
        { { 392, 0, 500, 26 },  800, 531,  { 270, 0, 344, 17 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DesignLayout::scaled (c.design, c.width, c.height), c.expected) << c.design.toString();
}

TEST (DesignLayout, FixedRectanglesKeepTheirPixels)
{
    juce::Component scaledControl, fixedControl;
    DesignLayout layout;
    layout.place (scaledControl, { 100, 200, 300, 100 });
    layout.placeFixed (fixedControl, { 150, 260, 140, 24 });

    // At half the design size the placed control's rectangle is halved. The fixed one keeps its
    // pixels, and designRectangleOf still returns the unscaled rectangle.
    layout.apply (580, 385);
    EXPECT_EQ (scaledControl.getBounds(), juce::Rectangle<int> (50, 100, 150, 50));
    EXPECT_EQ (fixedControl.getBounds(), juce::Rectangle<int> (150, 260, 140, 24));
    EXPECT_TRUE (layout.isFixed (fixedControl));
    EXPECT_FALSE (layout.isFixed (scaledControl));
    EXPECT_EQ (layout.designRectangleOf (scaledControl), juce::Rectangle<int> (100, 200, 300, 100));
}

//==============================================================================
TEST (TimeCalculator, TotalSecondsSplitIntoMinutesAndSeconds)
{
    struct Case { const char* total; const char* minutes; const char* seconds; };
    // Seconds are the remainder after whole minutes, written with three decimals: 125.5 is 2 and
    // 5.500. 3600.25 stays 60 minutes, with no hours, and text that is not a number, such as
    // "abc", counts as 0.
    const Case cases[] { { "125.5", "2", "5.500" }, { "0", "0", "0.000" }, { "59.999", "0", "59.999" },
                         { "60", "1", "0.000" }, { "3600.25", "60", "0.250" }, { "abc", "0", "0.000" } };
    for (const auto& c : cases)
    {
        const auto parts = TimeCalculator::fromTotal (c.total);
        EXPECT_EQ (parts.minutes, c.minutes) << c.total;
        EXPECT_EQ (parts.seconds, c.seconds) << c.total;
    }
}

TEST (TimeCalculator, MinutesAndSecondsMakeTheTotal)
{
    struct Case { const char* minutes; const char* seconds; const char* total; };
    // The total is minutes times 60 plus seconds, with three decimals: 3 and 7.25 give 187.250.
    // "2x" is read as 2, giving 121, and an empty part counts as 0.
    const Case cases[] { { "3", "7.25", "187.250" }, { "0", "0", "0.000" }, { "2x", "1", "121.000" },
                         { "", "12.5", "12.500" }, { "10", "", "600.000" } };
    for (const auto& c : cases)
        EXPECT_EQ (TimeCalculator::toTotal (c.minutes, c.seconds), c.total) << c.minutes << " " << c.seconds;
}

//==============================================================================
TEST (SongsFolderReset, MovesEveryFileButTheKeptOnesToTemporaryNames)
{
    TestHome home;
    const auto songs = home.songsFolder();
    songs.createDirectory();
    for (auto* name : { "song_a_0301.js", "a_0301.qzm", "set.qzmsl", "xyz.ggg", "songjournal.txt", "help.html", ".hidden" })
        songs.getChildFile (name).replaceWithText (name);
    songs.getChildFile ("sub").createDirectory();
    songs.getChildFile ("sub/inner.js").replaceWithText ("x");

    // Seven files sit at the top of the folder. Four are moved: the song, the .qzm, the set list
    // and the marker file. The journal, help page and hidden file stay, and the sub-folder's file
    // is not counted.
    EXPECT_EQ (SongsFolderReset::moveFilesAside (songs), 4);

    juce::StringArray names;
    for (const auto& f : songs.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (f.getFileName());
    names.sort (false);

    int temporary = 0;
    for (const auto& name : names)
    {
        if (name.startsWith ("tmp_"))
        {
            ++temporary;
            EXPECT_TRUE (name.endsWith (".tmp")) << name;
            // Each moved name is "tmp_" plus 32 lowercase hex digits plus ".tmp", 40 characters in
            // all.
            EXPECT_EQ (name.length(), 4 + 32 + 4) << name;
            EXPECT_TRUE (name.substring (4, 36).containsOnly ("0123456789abcdef")) << name;
        }
        else
        {
            EXPECT_TRUE (name == "songjournal.txt" || name == "help.html" || name == ".hidden") << name;
        }
    }
    EXPECT_EQ (temporary, 4);
    EXPECT_TRUE (songs.getChildFile ("sub/inner.js").existsAsFile());   // only files directly in the folder
}

TEST (SongsFolderReset, KeepsJournalHelpAndHiddenFiles)
{
    struct Case { const char* name; bool kept; };
    // Names are matched exactly and case-sensitively, so "Songjournal.txt" and "help.htm" are
    // moved, while a name starting with a dot is kept.
    const Case cases[] { { "songjournal.txt", true }, { "help.html", true }, { ".settings", true },
                         { "song_x_0301.js", false }, { "Songjournal.txt", false }, { "help.htm", false } };
    for (const auto& c : cases)
        EXPECT_EQ (SongsFolderReset::keeps (juce::File ("/songs").getChildFile (c.name)), c.kept) << c.name;
}

//==============================================================================
namespace
{
    using Group = ViewSwitcher::Group;
    // View 6 is not in the list, so a group shown everywhere yields 15 views.
    constexpr int allViews[] { 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };

    juce::Array<int> viewsShowing (Group group, ViewSwitcher::Conditions conditions = {})
    {
        juce::Array<int> shown;
        for (int view : allViews)
            if (ViewSwitcher::isShownIn (group, view, conditions))
                shown.add (view);
        return shown;
    }
}

TEST (ViewSwitcher, EachGroupShowsInItsViews)
{
    struct Case { Group group; juce::Array<int> views; };
    // With default conditions the administrator, video and count-in groups show in no view; the
    // next test sets their conditions.
    const Case cases[] {
        { Group::always,         { 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
        { Group::administrator,  {} },
        { Group::administratorTestList, {} },
        { Group::never,          {} },
        { Group::bandAndSetList, { 1, 7, 8 } },
        { Group::leftArrow,      { 1, 8 } },
        { Group::rightArrow,     { 1, 7 } },
        { Group::stemStrips,     { 1, 7 } },
        { Group::setList,        { 1, 8 } },
        { Group::songFileField,  { 8 } },
        { Group::library,        { 2 } },
        { Group::scoreViews,     { 3, 10, 11, 12, 13, 14, 15 } },
        { Group::tutorialViews,  { 13, 14, 15 } },
        { Group::urlViews,       { 10, 14 } },
        { Group::tuner,          { 4 } },
        { Group::videoButton,    {} },
        { Group::videoControls,  {} },
        { Group::countIn,        {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (viewsShowing (c.group), c.views) << (int) c.group;
}

TEST (ViewSwitcher, ConditionalGroupsFollowTheirConditions)
{
    // The conditions are given by position. A first value of true shows videoButton in every view
    // and videoControls only in view 9. countIn shows everywhere at 3 but nowhere at 2.
    // administrator is hidden at 4 with the third value true, but shown at 99.
    // administratorTestList shows only when it has both 99 and a third value of true.
    EXPECT_EQ (viewsShowing (Group::videoButton, { true, -1 }).size(), 15);
    EXPECT_EQ (viewsShowing (Group::videoControls, { true, -1 }), juce::Array<int> { 9 });
    EXPECT_TRUE (viewsShowing (Group::countIn, { false, 2 }).isEmpty());
    EXPECT_EQ (viewsShowing (Group::countIn, { false, 3 }).size(), 15);
    EXPECT_TRUE (viewsShowing (Group::administrator, { false, 4, true }).isEmpty());
    EXPECT_EQ (viewsShowing (Group::administrator, { false, 99 }).size(), 15);
    EXPECT_TRUE (viewsShowing (Group::administratorTestList, { false, 99, false }).isEmpty());
    EXPECT_TRUE (viewsShowing (Group::administratorTestList, { false, 4, true }).isEmpty());
    EXPECT_EQ (viewsShowing (Group::administratorTestList, { false, 99, true }).size(), 15);
}

TEST (ViewSwitcher, SelectingAViewHidesTheOldViewsControlsAndShowsTheNew)
{
    appShell().reset();
    juce::Component always, setList, stems, admin, tuner;
    ViewSwitcher views;
    views.add (always, Group::always);
    views.add (setList, Group::setList);
    views.add (stems, Group::stemStrips);
    views.add (admin, Group::administrator);
    views.add (tuner, Group::tuner);

    // admin starts visible to show that selecting a view also hides controls outside the new
    // view's groups.
    admin.setVisible (true);
    views.selectView (ViewSwitcher::setListView, {});
    EXPECT_EQ (appShell().gViewMode, 8);
    EXPECT_TRUE (always.isVisible());
    EXPECT_TRUE (setList.isVisible());
    EXPECT_FALSE (stems.isVisible());
    EXPECT_FALSE (admin.isVisible());

    views.selectView (ViewSwitcher::tunerView, {});
    EXPECT_TRUE (tuner.isVisible());
    EXPECT_FALSE (setList.isVisible());

    // hideViewControls hides the per-view groups but leaves the always group showing.
    views.hideViewControls();
    EXPECT_TRUE (always.isVisible());
    EXPECT_FALSE (tuner.isVisible());
    appShell().reset();
}

//==============================================================================
TEST (ButtonDispatcher, RunsTheFirstRowOfTheClickedButtonOnly)
{
    juce::TextButton a ("a"), b ("b"), unknown ("c");
    juce::StringArray ran;
    // a has two rows; dispatch runs only the first one, so "a2" never runs. It returns false for a
    // button with no row.
    ButtonDispatcher dispatcher ({ { &a, [&] { ran.add ("a1"); } },
                                   { &b, [&] { ran.add ("b"); } },
                                   { &a, [&] { ran.add ("a2"); } } });

    EXPECT_TRUE (dispatcher.dispatch (&a));
    EXPECT_TRUE (dispatcher.dispatch (&b));
    EXPECT_FALSE (dispatcher.dispatch (&unknown));
    EXPECT_EQ (ran, juce::StringArray ({ "a1", "b" }));
    EXPECT_TRUE (dispatcher.handles (&b));
    EXPECT_FALSE (dispatcher.handles (&unknown));
}
