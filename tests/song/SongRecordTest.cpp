/*
 * Tests songTimeFromLength, which turns a length in seconds into "MM:SS" with the fraction
 * dropped. For example, 245.7 becomes 245 s, or 4 min 5 s, giving "04:05". Minutes are not capped,
 * and unreadable, nan or out-of-range text gives "00:00".
 */
#include <gtest/gtest.h>
#include "song/SongRecord.h"

struct TimeCase { const char* length; const char* time; };

static void PrintTo (const TimeCase& c, std::ostream* os) { *os << c.length; }

class SongTime : public testing::TestWithParam<TimeCase> {};

TEST_P (SongTime, MinutesAndSecondsTruncated)
{
    EXPECT_EQ (songTimeFromLength (GetParam().length), GetParam().time) << GetParam().length;
}

// Per the last case, -65 gives "-1:-5", with the sign on both fields.
INSTANTIATE_TEST_SUITE_P (Cases, SongTime, testing::Values (
    TimeCase { "245.7", "04:05" }, TimeCase { "3725", "62:05" }, TimeCase { "59.9", "00:59" },
    TimeCase { "60", "01:00" }, TimeCase { "0", "00:00" }, TimeCase { "", "00:00" },
    TimeCase { "abc", "00:00" }, TimeCase { "nan", "00:00" }, TimeCase { "1e300", "00:00" },
    TimeCase { "6000000", "100000:00" }, TimeCase { "-65", "-1:-5" }));
