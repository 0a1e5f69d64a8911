/*
 * Checks sortStemFiles and StemFileOrder::comesBefore against a table of name lists and their
 * expected order. Only the file name counts, never the folder. A leading signed integer, which may
 * follow a space and may exceed 64 bits, is compared by value. Names without a number are compared
 * byte by byte, which puts upper case first and a prefix before its longer names. Names with equal
 * numbers keep their input order.
 */
#include "import/StemFileOrder.h"
#include <gtest/gtest.h>

TEST (StemFileOrder, SortsAsTheStemTableExpects)
{
    struct Case { juce::StringArray input, expected; };
    const Case cases[] {
        { { "10 Keys.wav", "02 Bass.wav", "01 Drums.wav" }, { "01 Drums.wav", "02 Bass.wav", "10 Keys.wav" } },
        { { "10 Keys.wav", "9 Bass.wav" }, { "9 Bass.wav", "10 Keys.wav" } },
        { { "Vox.wav", "Click.wav", "Bass.wav" }, { "Bass.wav", "Click.wav", "Vox.wav" } },
        { { "b.wav", "B.wav", "a.wav" }, { "B.wav", "a.wav", "b.wav" } },                 // bytes: upper case first
        { { "1 x.wav", "-3 y.wav", " 2 z.wav", "+0 w.wav" }, { "-3 y.wav", "+0 w.wav", "1 x.wav", " 2 z.wav" } },
        { { "/z/2 Bass.wav", "/a/10 Keys.wav", "/m/1 Drums.wav" }, { "/m/1 Drums.wav", "/z/2 Bass.wav", "/a/10 Keys.wav" } },
        { { "C:\\stems\\2 b.wav", "C:\\stems\\1 a.wav" }, { "C:\\stems\\1 a.wav", "C:\\stems\\2 b.wav" } },
        { { "Kick.wav", "Kick2.wav", "Kic.wav" }, { "Kic.wav", "Kick.wav", "Kick2.wav" } },     // a prefix first
        { { juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9.wav"), "zebra.wav" }, { "zebra.wav", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9.wav") } },
        { { "5 b.wav", "05 a.wav" }, { "5 b.wav", "05 a.wav" } },                        // equal numbers keep their order
        { { "99999999999999999999 big.wav", "1 small.wav" }, { "1 small.wav", "99999999999999999999 big.wav" } },
    };

    for (auto& c : cases)
    {
        // sortStemFiles sorts in place, so a copy is sorted and the input is kept for the failure
        // message.
        auto files = c.input;
        sortStemFiles (files);
        EXPECT_EQ (files, c.expected) << c.input.joinIntoString (" | ");
    }
}

TEST (StemFileOrder, ComparesOnlyTheFileName)
{
    EXPECT_TRUE (StemFileOrder::comesBefore ("/9/Alpha.wav", "/1/Beta.wav"));
    EXPECT_FALSE (StemFileOrder::comesBefore ("/1/Beta.wav", "/9/Alpha.wav"));
    // With equal leading numbers neither name comes before the other, even though "a" < "b". This
    // is why "5 b" and "05 a" keep their input order above.
    EXPECT_FALSE (StemFileOrder::comesBefore ("3 a.wav", "3 b.wav"));
    EXPECT_FALSE (StemFileOrder::comesBefore ("3 b.wav", "3 a.wav"));
}
