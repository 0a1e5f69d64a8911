/*
 * With a listener running, a second start hands over its arguments; only a start as the browser
 * helper refuses and runs itself.
 */
#include <gtest/gtest.h>
#include "app/SingleInstance.h"
#include "support/TestHome.h"

TEST (SingleInstance, ASecondStartHandsOverButTheBrowserHelperRuns)
{
    TestHome home;
    SingleInstance::Listener running ([] (const juce::String&) {});
    ASSERT_TRUE (SingleInstance::portFile().existsAsFile());

    EXPECT_TRUE (SingleInstance::handOverToRunningInstance (""));
    EXPECT_TRUE (SingleInstance::handOverToRunningInstance ("--some-option"));
    EXPECT_FALSE (SingleInstance::handOverToRunningInstance (juce::String (SingleInstance::browserHelperArgument) + " 12 13"));
}
