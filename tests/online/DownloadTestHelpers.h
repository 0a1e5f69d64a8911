#pragma once
#include <juce_events/juce_events.h>

namespace DownloadTestHelpers
{
    /** A song file that names its movie, as the service serves it. */
    inline juce::String songFileText (const juce::String& movieName)
    {
        return "songlib.mixes.push({\n'mix': 'T',\n'url':\"songs/" + movieName + "\",\n'vol': 200,\n'songId': 'x',\n'dlen': '00:00'\n\n});\n\n";
    }

    /** Runs the message loop until done holds or the time is up (downloads report through messages). */
    inline void pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 20000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! done() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}
