#pragma once
#include <juce_core/juce_core.h>

/** The process-wide diagnostic log: one file per run, one line per message.
    Lines written before the file exists are dropped. */
namespace PlayerLog
{
    /** The per-run log file name: "hxr_test_" + time as %Y-%m-%d-%H-%M-%S + ".log". */
    juce::File logFileFor (const juce::File& logFolder, juce::Time startTime);

    /** Creates the log file, installs it as the player logger and the framework's
        current logger, and writes "gCreateLogFile true" as its first line. */
    void create (const juce::File& logFolder, juce::Time startTime);

    /** Writes one line when the player logger is set; safe from any thread. */
    void write (const juce::String& line);

    /** The player logger, or nullptr before create(). */
    juce::FileLogger* get();

    /** Uninstalls and deletes the logger (end of process, and tests). */
    void shutdown();

    /** The lines of one list's items, of which only the first few are written: a damaged file can
        hold millions of items, and the log must stay small and quick to write. How many lines were
        left out is written once, when the list is done (at destruction). */
    class ListLines
    {
    public:
        static constexpr int defaultLimit = 100;

        explicit ListLines (juce::String listName, int limit = defaultLimit);
        ~ListLines();

        /** Writes the line while fewer than the limit were written; otherwise only counts it. */
        void write (const juce::String& line);

    private:
        juce::String listName;
        int limit, written = 0, leftOut = 0;

        JUCE_DECLARE_NON_COPYABLE (ListLines)
    };
}

/** Shorthand for the many one-line diagnostics. */
inline void plog (const juce::String& line) { PlayerLog::write (line); }
