#pragma once
#include <juce_core/juce_core.h>

struct SectionModelData;

/** Fetches the score files a song names that the songs folder does not hold yet. A file is only
    created from a complete 200 answer of at most maxPageBytes that is the page its name claims (an
    image that decodes as its format, within the page size limit; a non-empty ".html"), through a
    temporary file, so a failed fetch leaves nothing behind and is tried again next time. Fetches
    go through the same transfer as song downloads: its connection and inactivity time-outs, and a
    worker's stop request breaks a fetch off at once. */
class ScoreDownloader
{
public:
    struct Report
    {
        juce::StringArray downloaded;   ///< names now in the songs folder that were fetched
        juce::StringArray failed;       ///< names the storage did not give
        juce::StringArray refused;      ///< names that are not plain score file names
    };

    /** The most a score page may have: an answer beyond it is broken off. */
    static constexpr juce::int64 maxPageBytes = 20 * 1024 * 1024;

    /** storageBase ends with "/"; timeoutMs bounds each connection and any pause of an answer
        (0 takes the configured network time-out, as song downloads do). */
    ScoreDownloader (juce::File songsFolder, juce::String storageBase, int timeoutMs = 0);

    /** Every missing file of every score part, each name once. Nothing is fetched when offline. */
    Report downloadMissing (const SectionModelData& song, bool online) const;

    /** The plain score file names the song uses that the songs folder does not hold; names that
        are not plain score file names go to refused (and the log). */
    juce::StringArray missingNames (const SectionModelData& song, juce::StringArray& refused) const;

    /** The distinct, non-empty file names of all score parts in order of first use. */
    static juce::StringArray namesUsedBy (const SectionModelData& song);

    /** Fetches one file; true when the songs folder now holds it complete. With a worker, asking
        that thread to stop ends the fetch at once, with nothing written. */
    bool fetch (const juce::String& name, juce::Thread* worker = nullptr) const;

private:
    juce::File songsFolder;
    juce::String storageBase;
    int timeoutMs;
};
