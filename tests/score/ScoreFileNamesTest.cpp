/*
 * Checks which score file names may become files in the songs folder, and how file and storage
 * addresses are built. A parameterised suite runs each name through both isPlainScoreFileName and
 * fileInSongsFolder, requiring the two to agree and any accepted file to sit directly in the
 * folder. Separate tests pin down the percent-encoding of file addresses, the section fragment of
 * HTML scores, and storage addresses.
 */
#include <gtest/gtest.h>
#include "score/ScoreFileNames.h"
#include "score/BrowserNavigationPolicy.h"

namespace
{
    struct NameCase { const char* name; bool plain; };
    // Lets gtest print each case as its quoted name, so a failing parameter is shown by the name
    // under test.
    void PrintTo (const NameCase& c, std::ostream* os) { *os << "\"" << c.name << "\""; }

    class ScoreFileNameCases : public ::testing::TestWithParam<NameCase> {};

    TEST_P (ScoreFileNameCases, OnlyPlainImageOrHtmlNamesAreAccepted)
    {
        const auto& c = GetParam();
        EXPECT_EQ (ScoreFileNames::isPlainScoreFileName (c.name), c.plain) << c.name;
        const juce::File songs ("/home/u/Music/QuorvaneMusic");
        const auto file = ScoreFileNames::fileInSongsFolder (c.name, songs);
        EXPECT_EQ (file.has_value(), c.plain) << c.name;
        if (file)
            EXPECT_EQ (file->getParentDirectory(), songs);
    }

    // Accepted names end in png, jpg, jpeg, gif or html in any case and may contain spaces.
    // Refused ones contain a separator of either kind or a drive prefix, start with a dot or a
    // space, are empty, or end in another extension.
    INSTANTIATE_TEST_SUITE_P (Names, ScoreFileNameCases, ::testing::Values (
        NameCase { "score_sqzm0089_guitar_1.png", true }, NameCase { "page.JPG", true }, NameCase { "p.jpeg", true },
        NameCase { "p.gif", true }, NameCase { "chart with space.html", true },
        NameCase { "../escape.png", false }, NameCase { "sub/page.png", false }, NameCase { "/etc/passwd.png", false },
        NameCase { "..\\win.png", false }, NameCase { "c:page.png", false }, NameCase { ".hidden.png", false },
        NameCase { "script.sh", false }, NameCase { "song_sqzm0089_0301.js", false }, NameCase { ".png", false },
        NameCase { "", false }, NameCase { " padded.png", false }, NameCase { "page.png.exe", false }));

    TEST (ScoreAddresses, AreBuiltFromTheFileWithSpacesEncodedAndTheFragmentAfter)
    {
        const juce::File file ("/home/a user/Music/Quorvane Music/chart #1.html");
        // A space becomes %20 and # becomes %23, so the # in the name cannot be mistaken for the
        // fragment the next address appends.
        EXPECT_EQ (ScoreFileNames::addressOf (file), "file:///home/a%20user/Music/Quorvane%20Music/chart%20%231.html");
        EXPECT_EQ (ScoreFileNames::htmlScoreAddress (file, 250),
                   "file:///home/a%20user/Music/Quorvane%20Music/chart%20%231.html#section1?yval=250");
        // What the browser is handed names the same file again.
        EXPECT_EQ (BrowserNavigationPolicy::fileOfAddress (ScoreFileNames::htmlScoreAddress (file, 250)), file);
    }

    TEST (ScoreAddresses, StorageNamesArePercentEncoded)
    {
        // The base is joined as given, trailing slash included, and only the name is encoded.
        EXPECT_EQ (ScoreFileNames::storageAddress ("http://127.0.0.1:8917/bucket/", "score a#1.png"),
                   "http://127.0.0.1:8917/bucket/score%20a%231.png");
        EXPECT_EQ (ScoreFileNames::storageAddress ("http://h/b/", "score_x.png"), "http://h/b/score_x.png");
    }
}
