#include <gtest/gtest.h>
#include "score/ScoreImageLayout.h"
#include "score/ScoreImageCache.h"

namespace
{
    TEST (ScoreImageLayout, PagesFollowEachOtherAtTheirScaledHeights)
    {
        // A wide page and a narrow one shown 500 wide: 1000x800 -> 500x400, 250x300 -> 500x600.
        const ScoreImageLayout layout ({ { 1000, 800 }, { 250, 300 } }, 500);
        EXPECT_EQ (layout.pageBounds (0), juce::Rectangle<int> (0, 0, 500, 400));
        EXPECT_EQ (layout.pageBounds (1), juce::Rectangle<int> (0, 400, 500, 600));
        EXPECT_EQ (layout.totalHeight(), 1000);
        EXPECT_FLOAT_EQ (layout.firstScale(), 0.5f);
    }

    TEST (ScoreImageLayout, ScorePositionsMapThroughEachPagesScale)
    {
        const ScoreImageLayout layout ({ { 1000, 800 }, { 250, 300 } }, 500);
        struct Case { int scoreLoc, displayY; };
        for (auto c : { Case { 0, 0 }, Case { 400, 200 }, Case { 800, 400 }, Case { 850, 500 }, Case { 1100, 1000 } })
        {
            EXPECT_EQ (layout.displayYFor (c.scoreLoc), c.displayY) << c.scoreLoc;
            EXPECT_EQ (layout.scoreLocFor (c.displayY), c.scoreLoc) << c.displayY;
        }
    }

    TEST (ScoreImageLayout, PagesWithoutAreaAreLeftOut)
    {
        const ScoreImageLayout layout ({ { 0, 0 }, { 100, 100 }, { 100, 0 } }, 200);
        EXPECT_TRUE (layout.pageBounds (0).isEmpty());
        EXPECT_EQ (layout.pageBounds (1), juce::Rectangle<int> (0, 0, 200, 200));
        EXPECT_EQ (layout.totalHeight(), 200);

        const ScoreImageLayout none ({}, 200);
        EXPECT_EQ (none.totalHeight(), 0);
        EXPECT_EQ (none.displayYFor (50), 50);
        EXPECT_FLOAT_EQ (none.firstScale(), 1.0f);
    }

    TEST (ScoreImageCache, DecodesAFileOnceUntilItChanges)
    {
        juce::TemporaryFile temp (".png");
        const auto writePng = [&] (int width)
        {
            juce::Image image (juce::Image::RGB, width, 20, true);
            juce::PNGImageFormat png;
            temp.getFile().deleteFile();
            juce::FileOutputStream out (temp.getFile());
            ASSERT_TRUE (png.writeImageToStream (image, out));
        };
        writePng (30);

        ScoreImageCache cache;
        EXPECT_EQ (cache.get (temp.getFile()).getWidth(), 30);
        EXPECT_EQ (cache.get (temp.getFile()).getWidth(), 30);
        EXPECT_EQ (cache.decodeCount(), 1);

        writePng (45);
        temp.getFile().setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
        EXPECT_EQ (cache.get (temp.getFile()).getWidth(), 45);
        EXPECT_EQ (cache.decodeCount(), 2);

        temp.getFile().replaceWithText ("not an image");
        EXPECT_FALSE (cache.get (temp.getFile()).isValid());
        temp.getFile().deleteFile();
        EXPECT_FALSE (cache.get (temp.getFile()).isValid());
    }
}
