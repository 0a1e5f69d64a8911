#pragma once

/** One long-lived request to append a range of the song to the playing movie.
    The repetition callback keeps its address, so it outlives any pending callback. */
struct SegmentParams
{
    SegmentParams (bool& loopFlag, int& loopIndex) : loopFlagRef (loopFlag), loopIndexRef (loopIndex) {}

    int mov = 0;          ///< -1: append nothing
    float sTime = 0;      ///< seconds of song time
    float eTime = 0;
    bool& loopFlagRef;    ///< the section logic's loop-requested flag
    int& loopIndexRef;    ///< the section logic's loop section index
};
