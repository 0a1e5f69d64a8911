/*
 * Compares song records field by field, and formats a length in seconds as minutes and seconds.
 */
#include "SongRecord.h"
#include "SongFileText.h"
#include <cmath>

bool SongRecord::operator== (const SongRecord& o) const
{
    // Every field takes part, segue and stemNames included, so two rows of the same song with a
    // different status are unequal.
    return songPath == o.songPath && songId == o.songId && songName == o.songName && key == o.key
        && time == o.time && length == o.length && songArtist == o.songArtist && album == o.album
        && songGenre == o.songGenre && songDecade == o.songDecade && dateAdded == o.dateAdded
        && scoreFilename == o.scoreFilename && songStatus == o.songStatus && stemNames == o.stemNames
        && segue == o.segue;
}

juce::String songTimeFromLength (const juce::String& lengthText)
{
    const double length = SongFileText::readSeconds (lengthText);

    // Beyond this the whole minutes no longer fit an int; such a length is not a song's.
    if (std::abs (length) >= 60.0 * 1.0e9)
        return "00:00";

    // Example: 125.9 seconds gives 2 minutes and 5 leftover seconds, so "02:05".
    const auto minutes = (juce::int64) (length / 60.0);
    const auto seconds = (juce::int64) (length - (double) minutes * 60.0);
    return juce::String::formatted ("%02d:%02d", (int) minutes, (int) seconds);
}
