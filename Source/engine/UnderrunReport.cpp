#include "UnderrunReport.h"
#include "base/PlayerLog.h"

UnderrunReport::UnderrunReport (const AudioOutput& o, int intervalMs) : output (o)
{
    startTimer (intervalMs);
}

UnderrunReport::~UnderrunReport()
{
    stopTimer();
    plog (lineFor (output.getUnderruns(), output.getDeviceXruns()) + " (at quit)");
}

juce::String UnderrunReport::lineFor (int underruns, int deviceXruns)
{
    return "audio underruns = " + juce::String (underruns) + ", device xruns = " + juce::String (deviceXruns);
}

void UnderrunReport::timerCallback()
{
    plog (lineFor (output.getUnderruns(), output.getDeviceXruns()));
}
