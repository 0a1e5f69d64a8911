#pragma once
#include "AudioOutput.h"

/** Writes the output's underrun count and the device's xruns (apart: a slow render path and
    a busy server call for different cures) to the log at a steady interval and once more when it
    goes (at quit), so that a long session shows whether the audio ever ran dry. The steady
    line doubles as a sign that the message thread is alive. */
class UnderrunReport : private juce::Timer
{
public:
    explicit UnderrunReport (const AudioOutput& output, int intervalMs = 30000);
    ~UnderrunReport() override;

    /** The log line: "audio underruns = N, device xruns = M". */
    static juce::String lineFor (int underruns, int deviceXruns);

    /** Where there were underruns, a second line tells which stage ran dry: "of the audio
        underruns, D with the decoders late and R with the render-ahead late"; else empty. */
    static juce::String sourcesFor (int underruns, int renderAheadUnderruns);

    /** Where the player missed a device's deadline: "device blocks the player took longer to fill
        than they last = L"; else empty. */
    static juce::String lateBlocksLine (int lateBlocks);

private:
    void timerCallback() override;
    void writeCounts (const juce::String& suffix) const;

    const AudioOutput& output;
};
