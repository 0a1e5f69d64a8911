/*
 * Logs the output's counts on a timer and once more on destruction. The line builders are static
 * and return empty text for zero counts, which writeCounts uses to skip those lines.
 */
#include "UnderrunReport.h"
#include "base/PlayerLog.h"

UnderrunReport::UnderrunReport (const AudioOutput& o, int intervalMs) : output (o)
{
    startTimer (intervalMs);
}

UnderrunReport::~UnderrunReport()
{
    // The timer is stopped before the final write so that no callback runs during destruction.
    stopTimer();
    writeCounts (" (at quit)");
}

juce::String UnderrunReport::lineFor (int underruns, int deviceXruns)
{
    return "audio underruns = " + juce::String (underruns) + ", device xruns = " + juce::String (deviceXruns);
}

juce::String UnderrunReport::sourcesFor (int underruns, int renderAheadUnderruns)
{
    if (underruns <= 0)
        return {};
    // The decoder share is what remains after the render-ahead share: 5 underruns with 2
    // render-ahead give 3 and 2.
    return "of the audio underruns, " + juce::String (underruns - renderAheadUnderruns) + " with the decoders late and "
         + juce::String (renderAheadUnderruns) + " with the render-ahead late";
}

juce::String UnderrunReport::lateBlocksLine (int lateBlocks)
{
    if (lateBlocks <= 0)
        return {};
    return "device blocks the player took longer to fill than they last = " + juce::String (lateBlocks);
}

void UnderrunReport::timerCallback()
{
    writeCounts ({});
}

void UnderrunReport::writeCounts (const juce::String& suffix) const
{
    const int underruns = output.getUnderruns();
    plog (lineFor (underruns, output.getDeviceXruns()) + suffix);
    if (const auto sources = sourcesFor (underruns, output.getRenderAheadUnderruns()); sources.isNotEmpty())
        plog (sources + suffix);
    if (const auto late = lateBlocksLine (output.getLateBlocks()); late.isNotEmpty())
        plog (late + suffix);
}
