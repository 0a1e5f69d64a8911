#pragma once
#include "StemTable.h"
#include "engine/BuildProgress.h"
#include "engine/SongCodec.h"
#include <atomic>

/** The worker half of an import: the click analysis and the song movie build from the
    stems the operator confirmed. Runs on the import thread; cancel stops the build. */
class ImportJob
{
public:
    struct Result
    {
        bool ok = false;
        bool cancelled = false;
        juce::String reason;       ///< why it failed
        double songLength = 0;     ///< seconds, of the movie as written
        int songType = 0;
        int countInKind = 2;
    };

    /** stems: the imported rows in table order, one track each, named with its newname.
        analysisStems: every stem of the folder in table order, for the click analysis
        (which runs when songType is 1). */
    ImportJob (std::vector<StemRow> stems, juce::StringArray analysisStems, juce::File movieFile,
               SongCodec codec, int songType);

    /** Builds the movie and checks it: it must hold one track per stem. */
    Result run (const std::function<void (double)>& onProgress = {});

    /** Asks a running build to stop; safe from any thread. */
    void requestCancel() { cancel = true; }

    const juce::File movieFile;

private:
    const std::vector<StemRow> stems;
    const juce::StringArray analysisStems;
    const SongCodec codec;
    const int initialSongType;
    std::atomic<bool> cancel { false };
};
