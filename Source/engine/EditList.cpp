/*
 * Edits an edit list by value: each edit copies the list, cuts segments at its cut points, inserts
 * or drops whole segments, then renumbers the destination starts so the segments again run back to
 * back from 0. segmentAt finds a segment by binary search on dstStart, which depends on that
 * order.
 */
#include "EditList.h"
#include <algorithm>

const Segment* EditList::segmentAt (juce::int64 pos) const
{
    // upper_bound gives the first segment that starts after pos, so the one before it is the only
    // candidate. With segments at 0 (length 10) and 10 (length 5), pos 12 steps back to the
    // segment at 10, and 12 < 15 returns it.
    auto it = std::upper_bound (segments.begin(), segments.end(), pos,
                                [] (juce::int64 p, const Segment& s) { return p < s.dstStart; });
    if (it == segments.begin())
        return nullptr;
    --it;
    return pos < it->dstEnd() ? &*it : nullptr;
}

EditList EditList::split (juce::int64 at) const
{
    EditList result;
    for (auto& s : segments)
    {
        // Only a segment that strictly contains at is cut; at on a boundary or outside the list
        // leaves it as it was. {dst 0, src 100, length 10} cut at 4 gives {0, 100, 4} and {4, 104,
        // 6}.
        if (at > s.dstStart && at < s.dstEnd())
        {
            const auto head = at - s.dstStart;
            result.segments.push_back ({ s.dstStart, s.srcStart, head });
            result.segments.push_back ({ at, s.srcStart + head, s.length - head });
        }
        else
        {
            result.segments.push_back (s);
        }
    }
    return result;
}

void EditList::renumber()
{
    // Old dstStart values are ignored: the order of the vector alone sets the timeline.
    juce::int64 t = 0;
    for (auto& s : segments)
    {
        s.dstStart = t;
        t += s.length;
    }
}

EditList EditList::withInsert (juce::int64 srcStart, juce::int64 length, juce::int64 dstStart) const
{
    // An empty range or a negative media start returns the list unchanged.
    if (length <= 0 || srcStart < 0)
        return *this;

    // Clamped, so an insert past the end appends.
    dstStart = juce::jlimit ((juce::int64) 0, getDuration(), dstStart);
    auto result = split (dstStart);
    // After the cut, a new segment goes before the first segment at or after dstStart; renumber
    // then moves every later one on by length.
    auto at = std::find_if (result.segments.begin(), result.segments.end(),
                            [dstStart] (const Segment& s) { return s.dstStart >= dstStart; });
    result.segments.insert (at, { dstStart, srcStart, length });
    result.renumber();
    return result;
}

EditList EditList::withInsertFrom (const EditList& source, juce::int64 srcIn, juce::int64 length, juce::int64 dstStart) const
{
    auto result = *this;
    juce::int64 inserted = 0;
    for (auto& s : source.segments)
    {
        // Each source segment is clipped to the wanted range in the source's destination time,
        // then mapped to media time by its offset from dstStart; inserted keeps the pieces back to
        // back in order.
        const auto from = juce::jmax (srcIn, s.dstStart);
        const auto to = juce::jmin (srcIn + length, s.dstEnd());
        if (from >= to)
            continue;
        result = result.withInsert (s.srcStart + (from - s.dstStart), to - from, dstStart + inserted);
        inserted += to - from;
    }
    return result;
}

EditList EditList::withDelete (juce::int64 start, juce::int64 length) const
{
    if (length <= 0)
        return *this;

    // Cutting at both ends makes the range consist of whole segments only, which remove_if drops;
    // a range running past the end removes up to the end.
    auto result = split (start).split (start + length);
    auto& segs = result.segments;
    segs.erase (std::remove_if (segs.begin(), segs.end(),
                                [&] (const Segment& s) { return s.dstStart >= start && s.dstEnd() <= start + length; }),
                segs.end());
    result.renumber();
    return result;
}
