/*
 * Hands out the single process-wide player state, built on first use.
 */
#include "PlayerState.h"

PlayerState& playerState()
{
    static PlayerState state;
    return state;
}
