/*
 * Builds and edits the stem table of an import. scanFolder turns each WAV that findWavFiles
 * returns into a row holding its path, name, scan index, length in seconds and count-in flag.
 * moveRow reorders rows as whole records. importedRows hands on only the rows still marked for
 * import, in table order.
 */
#include "StemTable.h"
#include "SongMovieAssembly.h"
#include "StemNameRules.h"

void StemTable::moveRow (int from, int to)
{
    if (from < 0 || from >= size() || to < 0 || to >= size() || from == to)
        return;
    // The row is copied before the erase because the erase shifts later rows. With rows a b c d e,
    // moving from 1 to 3 gives a c d b e, so b lands at index 3.
    auto row = rows[(size_t) from];
    rows.erase (rows.begin() + from);
    rows.insert (rows.begin() + to, std::move (row));
}

std::vector<StemRow> StemTable::importedRows() const
{
    std::vector<StemRow> chosen;
    for (auto& r : rows)
        if (r.import)
            chosen.push_back (r);
    return chosen;
}

juce::Array<juce::File> StemTable::findWavFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    for (auto& path : createFolderList (folder))
        files.add (juce::File (path));
    return files;
}

StemTable StemTable::scanFolder (const juce::File& folder)
{
    StemTable table;
    int index = 0;
    for (auto& file : findWavFiles (folder))
    {
        StemRow row;
        row.path = file.getFullPathName();
        row.name = file.getFileNameWithoutExtension();
        row.newname = row.name;
        row.origpos = index++;
        int timeScale = 0;
        const auto duration = getDuration (file, timeScale);
        // Length is duration divided by timeScale: 441000 at 44100 gives 10.0 seconds. A negative
        // duration or a zero timeScale gives -1.
        row.length = duration >= 0 && timeScale > 0 ? (double) duration / timeScale : -1.0;
        // Count-in stems start with isoffset off; every other stem starts with it on.
        row.isoffset = ! StemNameRules::isCountInName (row.name);
        table.rows.push_back (row);
    }
    return table;
}
