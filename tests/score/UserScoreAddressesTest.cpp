/*
 * Checks that per-song user addresses for tutorials and scores outlive the settings object that
 * stored them, and that only addresses a browser may load are kept. The first test stores through
 * one UserScoreAddresses, lets it and its settings go, then reopens the settings to find keys made
 * of a kind prefix and the song id, and reads them back with fallbacks. The second test expects
 * refusal of non-web schemes, an empty song id and a null settings pointer, and expects a bad
 * value put into the file by hand to be ignored on read.
 */
#include <gtest/gtest.h>
#include "score/UserScoreAddresses.h"
#include "base/AppFolders.h"
#include "base/SettingsStore.h"
#include "support/TestHome.h"

namespace
{
    class UserScoreAddressesTest : public ::testing::Test
    {
    protected:
        // Each call builds a fresh PropertiesFile from the shared options, so a second call sees
        // only what an earlier one wrote out.
        std::unique_ptr<juce::PropertiesFile> openSettings() { return std::make_unique<juce::PropertiesFile> (SettingsStore::options()); }

        // Declared before songs, so it is constructed first and songs is computed after it.
        TestHome home;
        juce::File songs = AppFolders::getSongsFolder();
        using Kind = UserScoreAddresses::Kind;
    };

    TEST_F (UserScoreAddressesTest, SavedAddressesComeBackOnTheNextRunPerSongAndKind)
    {
        {
            auto settings = openSettings();
            UserScoreAddresses addresses (settings.get(), songs);
            EXPECT_TRUE (addresses.set (Kind::tutorial, "sqzm0089_0301", "https://example.org/lesson"));
            EXPECT_TRUE (addresses.set (Kind::score, "sqzm0089_0301", "http://127.0.0.1:8917/web/tab"));
        }
        auto settings = openSettings();
        EXPECT_EQ (settings->getValue ("userTutorialUrl_sqzm0089_0301"), "https://example.org/lesson");
        EXPECT_EQ (settings->getValue ("userScoreUrl_sqzm0089_0301"), "http://127.0.0.1:8917/web/tab");

        const UserScoreAddresses addresses (settings.get(), songs);
        EXPECT_EQ (addresses.get (Kind::tutorial, "sqzm0089_0301", "start"), "https://example.org/lesson");
        // Another song id and an empty id both fall back to the default passed in.
        EXPECT_EQ (addresses.get (Kind::tutorial, "sqzm0090_0301", "start"), "start");
        EXPECT_EQ (addresses.get (Kind::score, {}, "start"), "start");
    }

    TEST_F (UserScoreAddressesTest, AddressesTheBrowserMayNotLoadAreNeitherStoredNorGivenBack)
    {
        auto settings = openSettings();
        UserScoreAddresses addresses (settings.get(), songs);
        EXPECT_FALSE (addresses.set (Kind::score, "sqzm0089_0301", "file:///etc/passwd"));
        EXPECT_FALSE (addresses.set (Kind::score, "sqzm0089_0301", "javascript:alert(1)"));
        EXPECT_FALSE (addresses.set (Kind::score, {}, "https://example.org"));
        EXPECT_FALSE (settings->containsKey ("userScoreUrl_sqzm0089_0301"));

        // A value edited into the file by hand is not loaded either.
        settings->setValue ("userScoreUrl_sqzm0089_0301", "file:///home/x/.ssh/id_rsa");
        // get checks the stored value as well, not only set.
        EXPECT_EQ (addresses.get (Kind::score, "sqzm0089_0301", "start"), "start");

        // With a null settings pointer, set reports failure instead of storing.
        EXPECT_FALSE (UserScoreAddresses (nullptr, songs).set (Kind::score, "sqzm0089_0301", "https://example.org"));
    }
}
