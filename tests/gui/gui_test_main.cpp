#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include "../support/TestHome.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // Whatever a test forgets to isolate still never reaches the real user's folders.
    TestHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
