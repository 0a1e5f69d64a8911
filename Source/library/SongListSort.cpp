/*
 * Orders song rows for the library's column sort. sortKey picks each row's text for a column,
 * compareRows turns two rows into a sign, and bubbleSort repeats adjacent swaps until a full pass
 * makes none.
 */
#include "SongListSort.h"

namespace SongListSort
{
    juce::String sortKey (const SongRecord& row, int columnId)
    {
        switch (columnId)
        {
            case keyColumn:     return row.key;
            case timeColumn:    return row.time;
            // Example: "The Beatles" sorts as "Beatles", while "Them" keeps its name because the
            // prefix needs the trailing space.
            case artistColumn:  return row.songArtist.startsWith ("The ") ? row.songArtist.substring (4) : row.songArtist;
            case genreColumn:   return row.songGenre;
            case decadeColumn:  return row.songDecade;
            case songIdColumn:  return row.songId;
            default:            return row.songName;
        }
    }

    int compareRows (const SongRecord& a, const SongRecord& b, int columnId)
    {
        if (columnId == statusColumn)
            return a.songStatus - b.songStatus;
        return sortKey (a, columnId).compare (sortKey (b, columnId));
    }

    void bubbleSort (std::vector<SongRecord>& rows, int columnId, bool forwards)
    {
        bool swapped = true;
        while (swapped)
        {
            swapped = false;
            for (size_t i = 1; i < rows.size(); ++i)
            {
                const int order = compareRows (rows[i - 1], rows[i], columnId);
                // The strict test means equal keys never swap. A descending sort swaps when the
                // earlier row is the smaller one.
                if (forwards ? order > 0 : order < 0)
                {
                    std::swap (rows[i - 1], rows[i]);
                    swapped = true;
                }
            }
        }
    }
}
