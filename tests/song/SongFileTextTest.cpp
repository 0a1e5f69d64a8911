/*
 * Pins the text-scanning helpers that the readers apply to song scripts. It covers key lookup,
 * where a match at offset 0 counts as missing, value extraction up to an end marker, cleaning,
 * list splitting, number parsing with clamping and rejection of non-finite values,
 * six-significant-digit time formatting, and loading of missing or binary files.
 */
#include <gtest/gtest.h>
#include "song/SongFileText.h"
#include "../support/TestHome.h"
#include <climits>

using namespace SongFileText;

TEST (SongFileText, KeyAtPositionZeroCountsAsAbsent)
{
    // A match at offset 0 gives -1, so hasKey is false even though a second 'mix' follows; one
    // leading space moves the match to 1.
    EXPECT_EQ (findKey ("'mix': 'A',", "'mix':"), -1);
    EXPECT_FALSE (hasKey ("'mix': 'A', 'mix': 'B',", "'mix':"));
    EXPECT_EQ (findKey (" 'mix': 'A',", "'mix':"), 1);
    EXPECT_FALSE (fieldValue ("'mix': 'A',", "'mix':").has_value());
}

TEST (SongFileText, EndMarkerIsSearchedFromTheKey)
{
    const juce::String text = "x, 'len': 245.7,\n'key': 'E',";
    // The end comma is searched from the key on, so the comma after "x" doesn't end the value;
    // rawValue keeps the leading space while fieldValue strips spaces and quotes.
    EXPECT_EQ (rawValue (text, "'len':", ",").value(), " 245.7");
    EXPECT_EQ (fieldValue (text, "'key':").value(), "E");
}

TEST (SongFileText, MissingEndMarkerGivesEmptyValue)
{
    // With no closing comma the key is found, so the value is present but empty.
    EXPECT_EQ (fieldValue ("\n'mix': 'No end'", "'mix':").value(), "");
}

TEST (SongFileText, CleaningRemovesApostrophesAndTrims)
{
    EXPECT_EQ (clean ("  'Don't Stop'  "), "Dont Stop");
}

TEST (SongFileText, EndAtAnyOfStopsAtTheFirst)
{
    // The value ends at the first of any listed characters, here the \r before \n.
    EXPECT_EQ (rawValueEndingAtAnyOf ("\n'decade': '80s'\r\n'x': 1,", "'decade':", ",\n\r").value(), " '80s'");
}

TEST (SongFileText, ListTextRunsToApostropheComma)
{
    // listText runs to the apostrophe-comma pair, so the commas inside a list stay in it, and a
    // missing key gives "".
    const juce::String text = "\n'chapTime':' 0,30,60',\n'chapName':' Intro,Verse',";
    EXPECT_EQ (listText (text, "'chapName':'"), " Intro,Verse");
    EXPECT_EQ (listText (text, "'chapTime':'"), " 0,30,60");
    EXPECT_EQ (listText (text, "'missing':'"), "");
}

struct LeadingIntCase { const char* text; int expected; };

static void PrintTo (const LeadingIntCase& c, std::ostream* os) { *os << c.text; }

class LeadingInt : public testing::TestWithParam<LeadingIntCase> {};

TEST_P (LeadingInt, ReadsTheLeadingDigits)
{
    EXPECT_EQ (leadingInt (GetParam().text), GetParam().expected) << GetParam().text;
}

// Leading spaces and a sign are accepted, reading stops at the first non-digit, a sign followed by
// a space gives 0, and values past int range clamp to INT_MAX or INT_MIN.
INSTANTIATE_TEST_SUITE_P (Cases, LeadingInt, testing::Values (
    LeadingIntCase { "42", 42 }, LeadingIntCase { "42abc", 42 }, LeadingIntCase { "abc", 0 },
    LeadingIntCase { "", 0 }, LeadingIntCase { "  -7", -7 }, LeadingIntCase { "+5", 5 },
    LeadingIntCase { "12.9", 12 }, LeadingIntCase { "99999999999", INT_MAX },
    LeadingIntCase { "-99999999999", INT_MIN }, LeadingIntCase { "- 3", 0 }));

struct SecondsCase { const char* text; double expected; };

static void PrintTo (const SecondsCase& c, std::ostream* os) { *os << c.text; }

class ReadSeconds : public testing::TestWithParam<SecondsCase> {};

TEST_P (ReadSeconds, NonNumbersReadAsZero)
{
    EXPECT_DOUBLE_EQ (readSeconds (GetParam().text), GetParam().expected) << GetParam().text;
}

// Non-numbers, infinities, NaN and magnitudes of 1e39 read as 0, while 1e38 and a plain negative
// come back as written.
INSTANTIATE_TEST_SUITE_P (Cases, ReadSeconds, testing::Values (
    SecondsCase { "12.5", 12.5 }, SecondsCase { " 30", 30.0 }, SecondsCase { "abc", 0.0 },
    SecondsCase { "", 0.0 }, SecondsCase { "nan", 0.0 }, SecondsCase { "inf", 0.0 },
    SecondsCase { "-inf", 0.0 }, SecondsCase { "1e999", 0.0 }, SecondsCase { "-4", -4.0 },
    SecondsCase { "1e39", 0.0 }, SecondsCase { "-1e39", 0.0 }, SecondsCase { "1e38", 1e38 }));

struct TimeFormatCase { float value; const char* expected; };

static void PrintTo (const TimeFormatCase& c, std::ostream* os) { *os << c.value; }

class FormatTime : public testing::TestWithParam<TimeFormatCase> {};

TEST_P (FormatTime, SixSignificantDigitsNoTrailingZeros)
{
    EXPECT_EQ (formatTime (GetParam().value), GetParam().expected);
}

// Six significant digits with trailing zeros dropped: 95.123456 becomes 95.1235, 999.9999 rounds
// up to 1000, and 1234567 switches to exponent form.
INSTANTIATE_TEST_SUITE_P (Cases, FormatTime, testing::Values (
    TimeFormatCase { 0.0f, "0" }, TimeFormatCase { 12.5f, "12.5" }, TimeFormatCase { 95.123456f, "95.1235" },
    TimeFormatCase { 245.123f, "245.123" }, TimeFormatCase { 30.0f, "30" }, TimeFormatCase { 0.0001f, "0.0001" },
    TimeFormatCase { 1234567.0f, "1.23457e+06" }, TimeFormatCase { 999.9999f, "1000" }));

struct ListCase { const char* text; std::vector<const char*> items; };

static void PrintTo (const ListCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class ListItems : public testing::TestWithParam<ListCase> {};

TEST_P (ListItems, ItemsRunToTheNextCommaAndAreTrimmed)
{
    juce::StringArray expected;
    for (auto* item : GetParam().items)
        expected.add (item);
    EXPECT_EQ (splitList (GetParam().text), expected) << GetParam().text;
}

// Items are trimmed, an empty item between commas is kept, one trailing comma adds no item, a lone
// comma gives one empty item, and non-ASCII text passes through.
INSTANTIATE_TEST_SUITE_P (Cases, ListItems, testing::Values (
    ListCase { " 0,30,60", { "0", "30", "60" } }, ListCase { "a,,b", { "a", "", "b" } },
    ListCase { "a,", { "a" } }, ListCase { "", {} }, ListCase { ",", { "" } },
    ListCase { " , x ", { "", "x" } }, ListCase { "Größe,Ünïcode", { "Größe", "Ünïcode" } }));

TEST (SongFileText, ListCursorGivesEmptyItemsOnceExhausted)
{
    // Once the last item is taken the cursor reports empty and next gives "" instead of failing.
    ListCursor cursor ("a");
    EXPECT_EQ (cursor.next(), "a");
    EXPECT_TRUE (cursor.isEmpty());
    EXPECT_EQ (cursor.next(), "");
}

TEST (SongFileText, LoadTextOfMissingAndBinaryFiles)
{
    TestHome home;
    // A missing file loads as empty text.
    EXPECT_EQ (loadText (home.path().getChildFile ("none.js")), "");

    const auto binary = home.path().getChildFile ("binary.js");
    juce::MemoryBlock bytes;
    // Appends prefixes of a fixed byte sequence, lengths 1 to 6 in turn, to build a file of
    // non-text bytes; the loaded text must not yield a 'mix' field.
    for (int i = 0; i < 4096; ++i)
        bytes.append ("\xff\xfe\x00\xc3\x80\x27", (size_t) (1 + i % 6));
    ASSERT_TRUE (binary.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto text = loadText (binary);
    EXPECT_FALSE (fieldValue (text, "'mix':").has_value());
}
