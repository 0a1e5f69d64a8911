/*
 * A one-second timer calls returnIfDue. returnIfDue calls malloc_trim(0) only once the interval
 * has passed since the last return and mayReturn reports that nothing plays.
 */
#include "FreedMemoryReturn.h"
#include <malloc.h>

namespace
{
    constexpr int checkEveryMs = 1000;   // a pause between songs may be short
}

FreedMemoryReturn::FreedMemoryReturn (std::function<bool()> may, int interval)
    : mayReturn (std::move (may)), intervalMs (interval)
{
    startTimer (checkEveryMs);
}

FreedMemoryReturn::~FreedMemoryReturn()
{
    stopTimer();
}

void FreedMemoryReturn::returnIfDue()
{
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction keeps the elapsed time right across the wrap of the millisecond
    // counter.
    if ((lastReturn != 0 && now - lastReturn < (juce::uint32) intervalMs) || ! mayReturn())
        return;
    returnNow();
    lastReturn = now;
}

void FreedMemoryReturn::returnNow()
{
    malloc_trim (0);
}
