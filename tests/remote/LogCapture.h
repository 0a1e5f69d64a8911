#pragma once
#include "base/PlayerLog.h"
#include <juce_core/juce_core.h>

/** The player's log, written to a folder of the test's own for as long as it lives. Create it
    before whatever logs from other threads, so that it outlives them. */
class LogCapture
{
public:
    LogCapture()
    {
        folder.createDirectory();
        PlayerLog::create (folder, juce::Time::getCurrentTime());
        firstLines = all().size();
    }

    ~LogCapture()
    {
        PlayerLog::shutdown();
        folder.deleteRecursively();
    }

    /** The lines written since the capture started. */
    juce::StringArray lines() const
    {
        auto written = all();
        written.removeRange (0, firstLines);
        return written;
    }

    int count (const juce::String& text) const
    {
        int n = 0;
        for (const auto& line : lines())
            n += line.contains (text) ? 1 : 0;
        return n;
    }

private:
    juce::StringArray all() const
    {
        juce::StringArray written;
        written.addLines (PlayerLog::get()->getLogFile().loadFileAsString());
        written.removeEmptyStrings();
        return written;
    }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("qv_log_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "", false) };
    int firstLines = 0;
};
