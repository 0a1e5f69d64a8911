#pragma once
#include "song/SongRecord.h"
#include <vector>

/** The library's column sort: a bubble sort over adjacent rows that keeps every row whole. */
namespace SongListSort
{
    /** Column IDs of the song tables. */
    enum Column
    {
        titleColumn = 1, keyColumn = 2, timeColumn = 3, artistColumn = 4, albumColumn = 5,
        dateAddedColumn = 6, genreColumn = 7, statusColumn = 8, decadeColumn = 9, songIdColumn = 10,
        segueColumn = 11
    };

    /** The text a row sorts by in a column: the artist without a leading "The ",
        the title for any column that has no key of its own. */
    juce::String sortKey (const SongRecord& row, int columnId);

    /** Negative, 0 or positive as row a sorts before, with or after row b: statuses as numbers,
        text by character code (case-sensitive, capitals first). */
    int compareRows (const SongRecord& a, const SongRecord& b, int columnId);

    /** Sorts ascending (forwards) or descending, swapping adjacent rows until a pass swaps none.
        Equal keys never swap, so rows with equal keys keep their order. */
    void bubbleSort (std::vector<SongRecord>& rows, int columnId, bool forwards);
}
