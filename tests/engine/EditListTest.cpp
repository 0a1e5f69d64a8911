/*
 * Checks EditList, whose segments are written {dstStart, srcStart, length}: withInsert (src,
 * length, at) and withDelete (at, length) return new lists, segmentAt finds the segment covering a
 * destination position, and withInsertFrom maps a range of another list's timeline through that
 * list's segments.
 */
#include <gtest/gtest.h>
#include "engine/EditList.h"

TEST (EditList, AppendsInsertsAndDeletesRanges)
{
    auto e = EditList().withInsert (100, 50, 0).withInsert (300, 20, 50);
    ASSERT_EQ (e.getDuration(), 70);

    // Into the middle of the first segment: it splits around the new one.
    auto mid = e.withInsert (1000, 10, 25);
    // The first segment {0, 100, 50} is cut at 25 into 25 samples from 100 and 25 from 125, and
    // everything after the insert moves 10 later, so 300 now starts at 60.
    const std::vector<Segment> expected { { 0, 100, 25 }, { 25, 1000, 10 }, { 35, 125, 25 }, { 60, 300, 20 } };
    EXPECT_EQ (mid.getSegments(), expected);

    auto del = mid.withDelete (20, 20);
    // Deleting 20..40 drops the last 5 samples of the first piece, all 10 inserted ones and the
    // first 5 of {35, 125, 25}, which becomes {20, 130, 20}.
    const std::vector<Segment> afterDelete { { 0, 100, 20 }, { 20, 130, 20 }, { 40, 300, 20 } };
    EXPECT_EQ (del.getSegments(), afterDelete);

    EXPECT_EQ (e.withDelete (0, e.getDuration()).getDuration(), 0);
    EXPECT_EQ (e.withInsert (5, 0, 0).getSegments(), e.getSegments());
}

TEST (EditList, SegmentLookupAndComposition)
{
    auto src = EditList().withInsert (0, 1000, 0);
    // The source range 100..150 is placed twice, at 0 and at 50, so 75 lies in the second copy.
    auto dst = EditList().withInsertFrom (src, 100, 50, 0).withInsertFrom (src, 100, 50, 50);
    ASSERT_EQ (dst.getDuration(), 100);
    ASSERT_NE (dst.segmentAt (75), nullptr);
    EXPECT_EQ (dst.segmentAt (75)->srcStart, 100);
    EXPECT_EQ (dst.segmentAt (75)->dstStart, 50);
    // The end is exclusive: 100 is just past the last sample.
    EXPECT_EQ (dst.segmentAt (100), nullptr);
    EXPECT_EQ (dst.segmentAt (-1), nullptr);

    // A range across two source segments maps through both.
    auto twoPart = EditList().withInsert (500, 10, 0).withInsert (900, 10, 10);
    auto composed = EditList().withInsertFrom (twoPart, 5, 10, 0);
    // Positions 5..10 of twoPart map to 505..510 and positions 10..15 map to 900..905.
    const std::vector<Segment> expected { { 0, 505, 5 }, { 5, 900, 5 } };
    EXPECT_EQ (composed.getSegments(), expected);
}
