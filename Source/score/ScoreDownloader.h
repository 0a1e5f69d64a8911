#pragma once
#include <juce_core/juce_core.h>

struct SectionModelData;

/** Fetches the score files a song names that the songs folder does not hold yet. A file is only
    created from a complete 200 answer with a body, through a temporary file, so a failed fetch
    leaves nothing behind and is tried again next time. */
class ScoreDownloader
{
public:
    struct Report
    {
        juce::StringArray downloaded;   ///< names now in the songs folder that were fetched
        juce::StringArray failed;       ///< names the storage did not give
        juce::StringArray refused;      ///< names that are not plain score file names
    };

    /** storageBase ends with "/"; timeoutMs bounds each connection. */
    ScoreDownloader (juce::File songsFolder, juce::String storageBase, int timeoutMs = 10000);

    /** Every missing file of every score part, each name once. Nothing is fetched when offline. */
    Report downloadMissing (const SectionModelData& song, bool online) const;

    /** The plain score file names the song uses that the songs folder does not hold; names that
        are not plain score file names go to refused (and the log). */
    juce::StringArray missingNames (const SectionModelData& song, juce::StringArray& refused) const;

    /** The distinct, non-empty file names of all score parts in order of first use. */
    static juce::StringArray namesUsedBy (const SectionModelData& song);

    /** Fetches one file; true when the songs folder now holds it complete. */
    bool fetch (const juce::String& name) const;

private:
    juce::File songsFolder;
    juce::String storageBase;
    int timeoutMs;
};
