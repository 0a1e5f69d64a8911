/*
 * Created on the first call and shared by every later caller.
 */
#include "MixState.h"

MixState& mixState()
{
    static MixState state;
    return state;
}
