/*
 * Holds the current song; set and clear replace it and notify every listener.
 */
#include "CurrentSong.h"

void CurrentSong::set (Song newSong)
{
    song = std::move (newSong);
    listeners.call ([this] (Listener& l) { l.currentSongChanged (song); });
}

void CurrentSong::clear()
{
    set ({});
}
