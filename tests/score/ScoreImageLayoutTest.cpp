/*
 * Tests a vertical layout of score pages scaled to one display width, and a cache that decodes
 * page files off the caller's thread. ScoreImageLayout stacks pages top to bottom, each scaled to
 * the width, and converts between positions in the unscaled score and display y. ScoreImageCache
 * answers get at once and queues a decode, then serves the decoded image until the file changes or
 * disappears. Its tests must pump the message loop for the decoder's report to arrive.
 */
#include <gtest/gtest.h>
#include "score/ScoreImageLayout.h"
#include "score/ScoreImageCache.h"
#include "PageImageBytes.h"
#include "support/TestHome.h"

namespace
{
    TEST (ScoreImageLayout, PagesFollowEachOtherAtTheirScaledHeights)
    {
        // A wide page and a narrow one shown 500 wide: 1000x800 -> 500x400, 250x300 -> 500x600.
        const ScoreImageLayout layout ({ { 1000, 800 }, { 250, 300 } }, 500);
        EXPECT_EQ (layout.pageBounds (0), juce::Rectangle<int> (0, 0, 500, 400));
        // The second page starts at 400, the first page's scaled height.
        EXPECT_EQ (layout.pageBounds (1), juce::Rectangle<int> (0, 400, 500, 600));
        EXPECT_EQ (layout.totalHeight(), 1000);
        // The first page's scale is 500 / 1000.
        EXPECT_FLOAT_EQ (layout.firstScale(), 0.5f);
    }

    TEST (ScoreImageLayout, ScorePositionsMapThroughEachPagesScale)
    {
        const ScoreImageLayout layout ({ { 1000, 800 }, { 250, 300 } }, 500);
        struct Case { int scoreLoc, displayY; };
        // Score positions run down the stacked unscaled pages, 800 then 300 high. 400 on page one
        // scales by 0.5 to 200. 850 is 50 into page two, scaled by 2 to 100 below its display top
        // of 400, giving 500. 1100 is page two's bottom: 400 + 300 × 2 = 1000.
        for (auto c : { Case { 0, 0 }, Case { 400, 200 }, Case { 800, 400 }, Case { 850, 500 }, Case { 1100, 1000 } })
        {
            EXPECT_EQ (layout.displayYFor (c.scoreLoc), c.displayY) << c.scoreLoc;
            EXPECT_EQ (layout.scoreLocFor (c.displayY), c.scoreLoc) << c.displayY;
        }
    }

    TEST (ScoreImageLayout, PagesWithoutAreaAreLeftOut)
    {
        // Pages of zero area get empty bounds and add no height, so the 100x100 page is placed at
        // the top, scaled to 200x200.
        const ScoreImageLayout layout ({ { 0, 0 }, { 100, 100 }, { 100, 0 } }, 200);
        EXPECT_TRUE (layout.pageBounds (0).isEmpty());
        EXPECT_EQ (layout.pageBounds (1), juce::Rectangle<int> (0, 0, 200, 200));
        EXPECT_EQ (layout.totalHeight(), 200);

        const ScoreImageLayout none ({}, 200);
        EXPECT_EQ (none.totalHeight(), 0);
        // With no pages the mapping leaves positions unchanged and the scale is 1.
        EXPECT_EQ (none.displayYFor (50), 50);
        EXPECT_FLOAT_EQ (none.firstScale(), 1.0f);
    }

    /** Asks the cache for the file until its decoder answers (the first ask only queues it). */
    juce::Image decodedBy (ScoreImageCache& cache, const juce::File& file)
    {
        // The loop pumps messages in 10 ms slices until decoding stops or 20 s pass. One more
        // slice delivers the decoder's report before the final get reads the result.
        cache.get (file);
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (cache.isDecoding() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);   // the decoder's report
        return cache.get (file);
    }

    TEST (ScoreImageCache, DecodesAFileOnceUntilItChangesOffTheCallersThread)
    {
        TestHome home;
        const auto page = home.path().getChildFile ("page.png");
        const auto writePng = [&] (int width)
        {
            const auto bytes = PageImageBytes::png (width, 20);
            ASSERT_TRUE (page.replaceWithData (bytes.getData(), bytes.getSize()));
        };
        writePng (30);

        ScoreImageCache cache;
        int decodedReports = 0;
        cache.onPagesDecoded = [&] { ++decodedReports; };
        // The caller gets an answer at once; the page follows from the decoder.
        EXPECT_FALSE (cache.get (page).isValid());
        EXPECT_EQ (decodedBy (cache, page).getWidth(), 30);
        EXPECT_EQ (cache.get (page).getWidth(), 30);
        EXPECT_EQ (cache.decodeCount(), 1);
        EXPECT_EQ (decodedReports, 1);

        writePng (45);
        // Moving the modification time 5 s ahead marks the file as changed, so the next ask
        // decodes again, which is counted as the second decode.
        page.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
        EXPECT_EQ (decodedBy (cache, page).getWidth(), 45);
        EXPECT_EQ (cache.decodeCount(), 2);

        page.deleteFile();
        // A deleted file gives an invalid image at once, and no decode is left pending.
        EXPECT_FALSE (cache.get (page).isValid());
        EXPECT_FALSE (cache.isDecoding());
    }

    TEST (ScoreImageCache, APageThatCannotBeShownIsRemovedAndOnlyATooLargeOneIsReported)
    {
        TestHome home;
        struct Case { const char* name; juce::MemoryBlock bytes; bool reported; };
        // All three files fail to decode and are deleted, but only the two oversized headers pass
        // tooLarge as true to onPageRefused.
        const Case cases[] = {
            { "huge.png", PageImageBytes::pngDeclaring (1000000, 1000000), true },
            { "big.png", PageImageBytes::pngDeclaring (16000, 16000), true },
            { "error.png", PageImageBytes::text ("<html>502 Bad Gateway</html>"), false },
        };
        for (auto& c : cases)
        {
            const auto page = home.path().getChildFile (c.name);
            ASSERT_TRUE (page.replaceWithData (c.bytes.getData(), c.bytes.getSize()));
            ScoreImageCache cache;
            juce::StringArray reports;
            cache.onPageRefused = [&] (const juce::File& f, const juce::String& reason, bool tooLarge)
            {
                if (tooLarge)
                    reports.add (f.getFileName() + ": " + reason);
            };

            EXPECT_FALSE (decodedBy (cache, page).isValid()) << c.name;
            EXPECT_FALSE (page.exists()) << c.name;
            ASSERT_EQ (reports.size(), c.reported ? 1 : 0) << c.name;
            if (c.reported)
                EXPECT_TRUE (reports[0].contains ("more than a score page may have (50 megapixels)")) << reports[0];
        }
    }
}
