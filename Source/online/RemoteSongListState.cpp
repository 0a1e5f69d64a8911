/*
 * Creates the shared state on the first call and returns that same instance afterwards.
 */
#include "RemoteSongListState.h"

RemoteSongListState& remoteSongListState()
{
    static RemoteSongListState state;
    return state;
}
