/*
 * Reads arbitrary bytes as a song data file into a library list and a strip target. It then
 * requires exactly one downloaded row whose time contains a colon. The stem count and names must
 * stay within StemNames::maxStems and agree with both the shared song state and the row, and that
 * state is reset afterwards.
 */
#include "FuzzSupport.h"
#include "song/SongDataReader.h"
#include "song/SongState.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzzText (data, size);
    FuzzSongList library (libraryList);
    FuzzLoadTarget strips;

    const auto stems = readSongData (library, "/songs/song_fuzz.js", text, strips);

    require (library.rows.size() == 1);
    const auto& row = library.rows.front();
    require (row.songStatus == statusDownloaded);
    require (row.time.contains (":"));
    require (stems.numStems >= 1 && stems.numStems <= StemNames::maxStems);
    require (songState().gNumStems == stems.numStems);
    require (stems.names.size() <= StemNames::maxStems);
    require (row.stemNames == stems.names);
    songState().reset();
    return 0;
}
