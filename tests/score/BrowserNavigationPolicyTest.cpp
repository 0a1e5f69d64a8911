/*
 * Checks navigation decisions for the score browser and the help window against a fixed songs
 * folder path that need not exist on disk. The score browser allows web pages, about:blank and
 * HTML files lying directly in the songs folder, and refuses all else. The help window stays on
 * its own guide file and sends web and mail links outside.
 */
#include <gtest/gtest.h>
#include "score/BrowserNavigationPolicy.h"

namespace
{
    using Decision = BrowserNavigationPolicy::Decision;
    const juce::File songs ("/home/u/Music/QuorvaneMusic");

    struct AddressCase { const char* address; Decision score; };
    // Prints a case as its quoted address, so a failing parameter shows which address it was.
    void PrintTo (const AddressCase& c, std::ostream* os) { *os << "\"" << c.address << "\""; }

    class ScoreBrowserCases : public ::testing::TestWithParam<AddressCase> {};

    TEST_P (ScoreBrowserCases, WebPagesAndSongsFolderHtmlOnly)
    {
        EXPECT_EQ (BrowserNavigationPolicy::forScoreBrowser (GetParam().address, songs), GetParam().score) << GetParam().address;
    }

    // Scheme case does not matter, and a fragment, query or percent-encoded space after an HTML
    // file is accepted. Subfolders, parent steps (even percent-encoded), other extensions, other
    // hosts, and script, data, ftp, empty-host, schemeless or empty addresses are refused.
    INSTANTIATE_TEST_SUITE_P (Addresses, ScoreBrowserCases, ::testing::Values (
        AddressCase { "http://127.0.0.1:8917/web/song-score-links/?songid=x", Decision::allow },
        AddressCase { "HTTPS://example.org/tabs", Decision::allow },
        AddressCase { "about:blank", Decision::allow },
        AddressCase { "file:///home/u/Music/QuorvaneMusic/chart.html#section1?yval=3", Decision::allow },
        AddressCase { "file:///home/u/Music/QuorvaneMusic/my%20chart.html", Decision::allow },
        AddressCase { "file:///home/u/Music/QuorvaneMusic/page.png", Decision::refuse },
        AddressCase { "file:///home/u/Music/QuorvaneMusic/sub/chart.html", Decision::refuse },
        AddressCase { "file:///home/u/Music/QuorvaneMusic/../secret.html", Decision::refuse },
        AddressCase { "file:///home/u/Music/QuorvaneMusic/%2E%2E/secret.html", Decision::refuse },
        AddressCase { "file:///etc/chart.html", Decision::refuse },
        AddressCase { "file://otherhost/home/u/Music/QuorvaneMusic/chart.html", Decision::refuse },
        AddressCase { "javascript:alert(1)", Decision::refuse },
        AddressCase { "data:text/html,<b>x</b>", Decision::refuse },
        AddressCase { "ftp://example.org/x", Decision::refuse },
        AddressCase { "http://", Decision::refuse },
        AddressCase { "www.example.org", Decision::refuse },
        AddressCase { "", Decision::refuse }));

    TEST (HelpWindowNavigation, StaysOnTheGuideAndSendsLinksOutside)
    {
        const auto help = songs.getChildFile ("help.html");
        using BrowserNavigationPolicy::forHelpWindow;
        // A fragment on the guide itself still counts as the guide.
        EXPECT_EQ (forHelpWindow ("file:///home/u/Music/QuorvaneMusic/help.html", help), Decision::allow);
        EXPECT_EQ (forHelpWindow ("file:///home/u/Music/QuorvaneMusic/help.html#mixer", help), Decision::allow);
        EXPECT_EQ (forHelpWindow ("https://example.org/forum", help), Decision::openOutside);
        EXPECT_EQ (forHelpWindow ("mailto:band@example.org", help), Decision::openOutside);
        EXPECT_EQ (forHelpWindow ("file:///home/u/Music/QuorvaneMusic/other.html", help), Decision::refuse);
        EXPECT_EQ (forHelpWindow ("javascript:void(0)", help), Decision::refuse);
    }
}
