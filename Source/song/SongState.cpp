/*
 * Hands out the one SongState, a function-local static built on first call.
 */
#include "SongState.h"

SongState& songState()
{
    static SongState state;
    return state;
}
