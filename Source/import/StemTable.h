#pragma once
#include <juce_core/juce_core.h>
#include <vector>

/** One WAV stem of an import, as its table row shows it. */
struct StemRow
{
    juce::String path;       ///< full path of the WAV file
    juce::String name;       ///< file name without ".wav"
    juce::String newname;    ///< the stem name the song gets
    int origpos = 0;         ///< index in the folder scan
    double length = 0;       ///< seconds; -1 when the file cannot be read as a WAV
    bool isoffset = true;    ///< shifted by the count-in
    double offset = 0;       ///< seconds
    bool import = true;      ///< goes into the song
};

/** The stems of one import in table order. A row is one record, so moving it moves all
    its columns together; the imported rows of this one list feed both the movie and the
    song file, so track i is always the stem named on line i. */
class StemTable
{
public:
    std::vector<StemRow> rows;

    int size() const { return (int) rows.size(); }

    /** Moves a row to another position (a drop in the table); out-of-range indices do nothing. */
    void moveRow (int from, int to);

    /** The rows whose import flag is set, in table order. */
    std::vector<StemRow> importedRows() const;

    /** Rows for every "*.wav" under the folder (sub-folders included, "._" files skipped), in
        stem file order, with their lengths read; isoffset off for count-in stems. */
    static StemTable scanFolder (const juce::File& folder);

    /** The WAV files an import would take from a folder (the rules of scanFolder). */
    static juce::Array<juce::File> findWavFiles (const juce::File& folder);
};
