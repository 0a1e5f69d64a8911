/*
 * Hands out the single process-wide engine state, built on first use.
 */
#include "MovieEngineState.h"

MovieEngineState& movieEngine()
{
    static MovieEngineState state;
    return state;
}
