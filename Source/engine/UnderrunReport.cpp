#include "UnderrunReport.h"
#include "base/PlayerLog.h"

UnderrunReport::UnderrunReport (const AudioOutput& o, int intervalMs) : output (o)
{
    startTimer (intervalMs);
}

UnderrunReport::~UnderrunReport()
{
    stopTimer();
    writeCounts (" (at quit)");
}

juce::String UnderrunReport::lineFor (int underruns, int deviceXruns)
{
    return "audio underruns = " + juce::String (underruns) + ", device xruns = " + juce::String (deviceXruns);
}

juce::String UnderrunReport::sourcesFor (int underruns, int renderAheadUnderruns, int lateBlocks)
{
    if (underruns <= 0)
        return {};
    return "of the audio underruns, " + juce::String (underruns - renderAheadUnderruns - lateBlocks) + " with the decoders late, "
         + juce::String (renderAheadUnderruns) + " with the render-ahead late and " + juce::String (lateBlocks)
         + " with the player slower than the device's block";
}

void UnderrunReport::timerCallback()
{
    writeCounts ({});
}

void UnderrunReport::writeCounts (const juce::String& suffix) const
{
    const int underruns = output.getUnderruns();
    plog (lineFor (underruns, output.getDeviceXruns()) + suffix);
    if (const auto sources = sourcesFor (underruns, output.getRenderAheadUnderruns(), output.getLateBlocks()); sources.isNotEmpty())
        plog (sources + suffix);
}
