/*
 * Hands out the single process-wide UserState, built on first call.
 */
#include "UserState.h"

UserState& userState()
{
    static UserState state;
    return state;
}
