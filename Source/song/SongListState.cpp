/*
 * Keeps one song list state for the whole process, built on first use.
 */
#include "SongListState.h"

SongListState& songListState()
{
    static SongListState state;
    return state;
}
