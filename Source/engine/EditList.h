#pragma once
#include <juce_core/juce_core.h>
#include <vector>

/** One edit: a destination range that plays a range of the media. */
struct Segment
{
    juce::int64 dstStart = 0;
    juce::int64 srcStart = 0;
    juce::int64 length = 0;

    juce::int64 dstEnd() const { return dstStart + length; }
    bool operator== (const Segment& o) const { return dstStart == o.dstStart && srcStart == o.srcStart && length == o.length; }
};

/** A movie's edit list: segments back to back from destination time 0, in media time units.
    Values are immutable once shared with the player; edits make new lists. */
class EditList
{
public:
    const std::vector<Segment>& getSegments() const { return segments; }
    juce::int64 getDuration() const { return segments.empty() ? 0 : segments.back().dstEnd(); }

    /** The segment that plays destination position pos, or nullptr past the end. */
    const Segment* segmentAt (juce::int64 pos) const;

    /** Inserts media [srcStart, srcStart + length) at destination dstStart; later segments move on. */
    EditList withInsert (juce::int64 srcStart, juce::int64 length, juce::int64 dstStart) const;

    /** Inserts the range [srcIn, srcIn + length) of another movie's edit list, composed through it. */
    EditList withInsertFrom (const EditList& source, juce::int64 srcIn, juce::int64 length, juce::int64 dstStart) const;

    /** Removes the destination range [start, start + length); later segments move back. */
    EditList withDelete (juce::int64 start, juce::int64 length) const;

private:
    EditList split (juce::int64 at) const;
    void renumber();

    std::vector<Segment> segments;
};
