/*
 * Compares each incoming state with the last one sent and returns only the differences. The first
 * call after construction or reset() returns everything, and current() repeats the whole state for
 * a subscriber that just arrived.
 */
#include "OscStateFeed.h"

OscStateFeed::Update OscStateFeed::next (const juce::String& newSong, const juce::String& newSection,
                                         double positionSeconds, double nowMs)
{
    Update update;
    if (! known || newSong != song)
        update.song = song = newSong;
    if (! known || newSection != section)
        update.section = section = newSection;

    // OSC carries 32-bit floats: compare what would go out.
    position = (float) positionSeconds;
    // Example: if a position went out at 1000 ms, a change at 1050 ms is held back (50 < 100). It
    // goes out with the first call at or after 1100 ms, provided it still differs from what was
    // sent.
    const bool due = ! lastPositionMs || nowMs - *lastPositionMs >= positionIntervalMs;
    if ((! known || position != sentPosition) && due)
    {
        update.positionSeconds = sentPosition = position;
        lastPositionMs = nowMs;
    }
    known = true;
    return update;
}

OscStateFeed::Update OscStateFeed::current() const
{
    if (! known)
        return {};
    return { song, section, position };
}

void OscStateFeed::reset()
{
    *this = OscStateFeed();
}
