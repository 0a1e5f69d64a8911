/*
 * Tests the global skin-colour table: lookUp's rules for reading one colour from text,
 * parseGraphicsProps' per-key defaults, the start values before any parse, and loading a skin file
 * from a folder. The colours are shared global state. The fixture's TearDown calls
 * SkinColours::reset after each test, so the next test sees the start values again.
 */
#include <gtest/gtest.h>
#include "ui/SkinColours.h"

namespace
{
    struct SkinColoursTest : ::testing::Test
    {
        void TearDown() override { SkinColours::reset(); }
    };

    struct LookUpCase { const char* text; const char* key; juce::uint32 expected; };
}

TEST_F (SkinColoursTest, LookUpFollowsTheFileRule)
{
    // No case parses to this value, so a fallback result can't be mistaken for a parsed one.
    const juce::uint32 fallback = 0x12345678;
    // The cases show the rule. The first, case-sensitive match of the key is used, and hex digits
    // from there up to ';' are read with other characters skipped, keeping the low 32 bits. A
    // missing key gives the fallback; a missing ';' or no digits give 0.
    const LookUpCase cases[] = {
        { "gCol18 = ff2a3742;",              "gCol18", 0xff2a3742 },
        { "gCol18=0xff2a3742;",              "gCol18", 0xff2a3742 },   // the x of 0x is ignored
        { "gCol12=ffffff;",                  "gCol12", 0x00ffffff },   // six digits: transparent
        { "gCol4=80000000",                  "gCol4",  0 },            // no ';' after the key
        { "gCol10=ff112233;\ngCol1=ff445566;", "gCol1", 0xff112233 },  // "0" of gCol10 pushed out
        { "gCol7=ff000001;\ngCol7=ff000002;", "gCol7", 0xff000001 },   // first occurrence wins
        { "nothing here;",                   "gCol9",  fallback },
        { "gcol9=ff00ff00;",                 "gCol9",  fallback },     // case-sensitive
        { "gCol3 = 1ff223344aa;",            "gCol3",  0x223344aa },   // low 32 bits
        { "gCol5 = zz;",                     "gCol5",  0 },
    };

    for (auto& c : cases)
        EXPECT_EQ (SkinColours::lookUp (c.text, c.key, fallback), c.expected) << c.text;
}

TEST_F (SkinColoursTest, ParsingUsesParseDefaultsForMissingKeys)
{
    // Before any parse, the start values hold.
    EXPECT_EQ (gCol (32).getARGB(), 0xff2a3742u);
    EXPECT_EQ (gCol (60).getARGB(), 0xff90ee90u);

    // Parsing sets every colour. Keys absent from the text take their parse default, which can
    // differ from the start value, as 32 and 60 do.
    SkinColours::parseGraphicsProps ("gCol22=ff00ff00;\n");

    EXPECT_EQ (gCol (22).getARGB(), 0xff00ff00u);
    EXPECT_EQ (gCol (32).getARGB(), 0xffff0000u);
    EXPECT_EQ (gCol (60).getARGB(), 0xff000000u);
    EXPECT_EQ (gCol (61).getARGB(), 0xffeeeeeeu);
    EXPECT_EQ (gCol (12).getARGB(), 0x00ffffffu);
    EXPECT_EQ (gCol (18).getARGB(), 0xff2a3742u);
}

TEST_F (SkinColoursTest, EmptyFileGivesEveryParseDefault)
{
    // Empty text gives every colour from 1 to numColours its parseDefault.
    SkinColours::parseGraphicsProps ({});
    for (int n = 1; n <= SkinColours::numColours; ++n)
        EXPECT_EQ (gCol (n).getARGB(), SkinColours::parseDefault (n)) << "gCol" << n;
}

TEST_F (SkinColoursTest, StartValuesMatchTheDocumentedTable)
{
    // Start values for a sample of the indices, checked before any parse in this test.
    const std::pair<int, juce::uint32> expected[] = {
        { 1, 0xff80ccca }, { 4, 0x33000000 }, { 9, 0xff000000 }, { 11, 0xffffffff }, { 12, 0xff000000 },
        { 18, 0xff2a3742 }, { 19, 0xff152731 }, { 22, 0xffff1155 }, { 28, 0xff00ffff }, { 29, 0xff0000ff },
        { 32, 0xff2a3742 }, { 33, 0xff152731 }, { 34, 0xffffffff }, { 39, 0xffffff00 }, { 45, 0xffffa500 },
        { 48, 0xffffa500 }, { 54, 0xffffa500 }, { 57, 0xff000000 }, { 59, 0x77000000 }, { 60, 0xff90ee90 },
        { 61, 0xffffff00 }, { 62, 0xff00008b }, { 63, 0xff443322 }, { 69, 0xff000000 },
    };
    for (auto [n, value] : expected)
        EXPECT_EQ (gCol (n).getARGB(), value) << "gCol" << n;
}

TEST_F (SkinColoursTest, ReloadReadsTheSkinFileOnlyWhenPresent)
{
    // A unique temporary path, turned into a folder.
    auto folder = juce::File::createTempFile ("skin");
    folder.createDirectory();

    // With no skin file, reload reports false, and loading the folder leaves graphicsOptions
    // false.
    EXPECT_FALSE (SkinColours::reload (folder));
    SkinColours::loadFromSongsFolder (folder);
    EXPECT_FALSE (SkinColours::graphicsOptions());

    // The skin file is xyz.ggg inside the folder.
    folder.getChildFile ("xyz.ggg").replaceWithText ("gCol34=ff123456;");
    SkinColours::loadFromSongsFolder (folder);
    EXPECT_TRUE (SkinColours::graphicsOptions());
    EXPECT_EQ (gCol (34).getARGB(), 0xff123456u);

    folder.getChildFile ("xyz.ggg").replaceWithText ("gCol34=ff654321;");
    // reload reads the changed file again and reports true.
    EXPECT_TRUE (SkinColours::reload (folder));
    EXPECT_EQ (gCol (34).getARGB(), 0xff654321u);

    folder.deleteRecursively();
}
