/*
 * Tests the video window buttons against a real document window set as the floating window in the
 * shared app shell state. Each test resets that state before and after it runs, so no test sees a
 * flag or window left by another.
 */
#include <gtest/gtest.h>
#include "base/AppShellState.h"
#include "app/VideoWindowControls.h"

namespace
{
    struct VideoButtons : ::testing::Test
    {
        juce::DocumentWindow window { "video", juce::Colours::black, 0, false };
        VideoWindowControls controls;

        void SetUp() override
        {
            // The reset runs before the window is assigned, because the last test shows that a
            // reset leaves no floating window in place.
            appShell().reset();
            appShell().floatingVideoWindow = &window;
        }
        void TearDown() override { appShell().reset(); }
    };
}

TEST_F (VideoButtons, HideParksTheWindowAndClearsTheFlag)
{
    appShell().gFloatingVideo = true;
    controls.hideVideo();
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));
    EXPECT_FALSE (appShell().gFloatingVideo);
}

TEST_F (VideoButtons, ShowPlacesTheWindowBesideTheMainWindowAndSetsTheFlag)
{
    controls.showVideo ({ 40, 60 });
    // The expected bounds are the given point moved 500 each way (40 + 500 = 540, 60 + 500 = 560),
    // at a fixed 300 by 200 size.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (540, 560, 300, 200));
    EXPECT_TRUE (appShell().gFloatingVideo);
    EXPECT_TRUE (window.isVisible());
}

TEST_F (VideoButtons, SwitchViewWrapsFromSixBackToOne)
{
    juce::Array<int> codes;
    for (int i = 0; i < 7; ++i)
    {
        controls.switchView();
        codes.add (controls.getPlacementCode());
    }
    // Seven presses from the starting code 1 step through 2 to 6, wrap to 1, then go on to 2.
    EXPECT_EQ (codes, juce::Array<int> ({ 2, 3, 4, 5, 6, 1, 2 }));
}

TEST_F (VideoButtons, FixedAndFloatingWindowsFitTheMovie)
{
    controls.fixedWindow();
    EXPECT_EQ (window.getWidth(), 300);
    EXPECT_EQ (window.getHeight(), 200);
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_FALSE (window.isUsingNativeTitleBar());

    controls.floatingWindow();
    EXPECT_TRUE (window.isUsingNativeTitleBar());
}

// With no floating window in the shell state, the buttons change nothing: the placement code stays
// 1 and the flag stays false.
TEST (VideoButtonsWithoutWindow, DoNothing)
{
    appShell().reset();
    VideoWindowControls controls;
    controls.switchView();
    controls.showVideo ({ 0, 0 });
    EXPECT_EQ (controls.getPlacementCode(), 1);
    EXPECT_FALSE (appShell().gFloatingVideo);
}
