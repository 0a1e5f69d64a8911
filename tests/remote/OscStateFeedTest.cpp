#include "remote/OscStateFeed.h"
#include <gtest/gtest.h>

TEST (OscStateFeed, SendsWhatChangedAndThePositionAtMostTenTimesASecond)
{
    OscStateFeed feed;
    EXPECT_TRUE (feed.current().isEmpty());   // nothing to tell a subscriber yet

    auto first = feed.next ("Song A", "Intro", 0.0, 1000.0);
    EXPECT_EQ (first.song, juce::String ("Song A"));
    EXPECT_EQ (first.section, juce::String ("Intro"));
    EXPECT_EQ (first.positionSeconds, 0.0f);

    EXPECT_TRUE (feed.next ("Song A", "Intro", 0.0, 1500.0).isEmpty());
    EXPECT_EQ (feed.next ("Song A", "Intro", 0.01, 1500.0).positionSeconds, 0.01f);

    // Within 100 ms of the last position sent, a new position waits; the next due one is the latest.
    EXPECT_FALSE (feed.next ("Song A", "Intro", 0.02, 1510.0).positionSeconds);
    EXPECT_FALSE (feed.next ("Song A", "Intro", 0.05, 1540.0).positionSeconds);
    EXPECT_EQ (feed.next ("Song A", "Intro", 0.12, 1600.0).positionSeconds, 0.12f);

    // A new section goes out at once, even while the position waits.
    const auto crossing = feed.next ("Song A", "Verse", 0.15, 1650.0);
    EXPECT_EQ (crossing.section, juce::String ("Verse"));
    EXPECT_FALSE (crossing.song);
    EXPECT_FALSE (crossing.positionSeconds);
    EXPECT_FALSE (feed.next ("Song A", "Verse", 0.2, 1699.0).positionSeconds);

    // A subscriber arriving now gets the latest state, including the position not yet sent.
    const auto now = feed.current();
    EXPECT_EQ (now.song, juce::String ("Song A"));
    EXPECT_EQ (now.section, juce::String ("Verse"));
    EXPECT_EQ (now.positionSeconds, 0.2f);

    const auto nextSong = feed.next ("Song B", "", 0.0, 1800.0);
    EXPECT_EQ (nextSong.song, juce::String ("Song B"));
    EXPECT_EQ (nextSong.section, juce::String());
    EXPECT_EQ (nextSong.positionSeconds, 0.0f);
}

TEST (OscStateFeed, ResetSendsEverythingAgain)
{
    OscStateFeed feed;
    feed.next ("Song A", "Intro", 3.0, 0.0);
    feed.reset();
    const auto again = feed.next ("Song A", "Intro", 3.0, 10.0);
    EXPECT_TRUE (again.song && again.section && again.positionSeconds);
}
