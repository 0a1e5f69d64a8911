#include "FreedMemoryReturn.h"
#include <malloc.h>

FreedMemoryReturn::FreedMemoryReturn (int intervalMs)
{
    startTimer (intervalMs);
}

FreedMemoryReturn::~FreedMemoryReturn()
{
    stopTimer();
}

void FreedMemoryReturn::returnNow()
{
    malloc_trim (0);
}
