/*
 * Holds one FileLogger in a function-local static. create also installs it as the framework's
 * current logger, and write (and plog) go through it, doing nothing while it is unset. ListLines
 * forwards lines to write up to its limit and reports the rest once from its destructor.
 */
#include "PlayerLog.h"
#include "ProgramTitle.h"

namespace
{
    std::unique_ptr<juce::FileLogger>& playerLogger()
    {
        static std::unique_ptr<juce::FileLogger> logger;
        return logger;
    }
}

namespace PlayerLog
{
    juce::File logFileFor (const juce::File& logFolder, juce::Time startTime)
    {
        return logFolder.getChildFile ("hxr_test_" + startTime.formatted ("%Y-%m-%d-%H-%M-%S") + ".log");
    }

    void create (const juce::File& logFolder, juce::Time startTime)
    {
        logFolder.createDirectory();
        // The framework's logger is cleared before the old logger is destroyed, so it never points
        // at a deleted one.
        juce::Logger::setCurrentLogger (nullptr);
        playerLogger() = std::make_unique<juce::FileLogger> (logFileFor (logFolder, startTime),
                                                             ProgramTitle::window + " log", 0);
        juce::Logger::setCurrentLogger (playerLogger().get());
        write ("gCreateLogFile true");
    }

    void write (const juce::String& line)
    {
        if (auto* logger = playerLogger().get())
            logger->logMessage (line);
    }

    juce::FileLogger* get() { return playerLogger().get(); }

    void shutdown()
    {
        juce::Logger::setCurrentLogger (nullptr);
        playerLogger().reset();
    }

    //==============================================================================
    ListLines::ListLines (juce::String name, int maxLines) : listName (std::move (name)), limit (maxLines) {}

    ListLines::~ListLines()
    {
        // Example: limit 100 with 130 lines logs 100 lines, then one line saying 30 more were left
        // out.
        if (leftOut > 0)
            PlayerLog::write ("*** " + listName + ": " + juce::String (leftOut) + " more lines not logged");
    }

    void ListLines::write (const juce::String& line)
    {
        if (written >= limit)
        {
            ++leftOut;
            return;
        }
        ++written;
        PlayerLog::write (line);
    }
}
