#include "UnderrunReport.h"
#include "base/PlayerLog.h"

UnderrunReport::UnderrunReport (const AudioOutput& o, int intervalMs) : output (o)
{
    startTimer (intervalMs);
}

UnderrunReport::~UnderrunReport()
{
    stopTimer();
    plog (lineFor (output.getUnderruns()) + " (at quit)");
}

juce::String UnderrunReport::lineFor (int underruns)
{
    return "audio underruns = " + juce::String (underruns);
}

void UnderrunReport::timerCallback()
{
    plog (lineFor (output.getUnderruns()));
}
