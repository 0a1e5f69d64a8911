/*
 * A function-local static gives the shell state one instance, built on first call.
 */
#include "AppShellState.h"

AppShellState& appShell()
{
    static AppShellState state;
    return state;
}
