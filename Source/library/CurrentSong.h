#pragma once
#include <juce_core/juce_core.h>

/** The song being played: its ID, song file and title (which set-list row shows it is the set
    list's business: rows move). Every path
    that changes the song (a selection, a drop onto Player, a segue's takeover, a restart, the
    remote's and OSC's song select) goes through here, and Save Mix, play rights, the score and
    tutorial addresses and the remote's state read it. Message thread only. */
class CurrentSong
{
public:
    struct Song
    {
        juce::String id, title;
        juce::File songFile;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void currentSongChanged (const Song& song) = 0;
    };

    const Song& get() const { return song; }
    const juce::String& getId() const { return song.id; }

    /** The song becomes current; the listeners hear of it. */
    void set (Song newSong);
    /** No song is current (none loaded, or it failed to load). */
    void clear();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    Song song;
    juce::ListenerList<Listener> listeners;
};
