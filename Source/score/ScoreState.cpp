/*
 * Gives the one score state, built on first use and then shared.
 */
#include "ScoreState.h"

ScoreState& scoreState()
{
    static ScoreState state;
    return state;
}
