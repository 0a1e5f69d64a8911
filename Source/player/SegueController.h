#pragma once
#include <juce_events/juce_events.h>
#include "engine/SongPreload.h"
#include "song/SectionModelData.h"
#include <optional>

class AudioOutput;
class QuickTimeMovieComponent;

/** Runs a song straight into the next one when its set-list row says so: while the song plays,
    the next song is opened and primed on a worker; once the last section is in the playing movie
    the output is armed to switch at the song's last sample; after the switch the window takes the
    new song over. When the next song is not ready in time the song ends as it always did.
    Message thread only. */
class SegueController : private juce::Timer
{
public:
    struct NextSong
    {
        SongPreload::Plan plan;
        juce::String songPath;                           ///< its metadata file
        int row = -1;                                    ///< its set-list row
        std::vector<std::pair<int, float>> silenced;     ///< tracks muted in its mix, with their volumes
    };

    class Host
    {
    public:
        virtual ~Host() = default;
        /** The next song when the playing song's row segues into it; asked while a song plays. */
        virtual std::optional<NextSong> nextSongOfSegue() = 0;
        /** The next song plays: make it the current song (the player already holds it). */
        virtual void takeOverSegue (SongPreload::Movies movies, const NextSong& song) = 0;
    };

    SegueController (QuickTimeMovieComponent& player, AudioOutput* output, SectionModelData& sections,
                     SongPreload::Opener opener, Host& host);
    ~SegueController() override;

    /** The timer's work (every 10 ms). */
    void tick();

    /** For the end-of-song check: true while the output is armed to switch by itself; otherwise a
        segue that was wanted is given up (logged) and the song ends as without one. */
    bool holdsEndOfSong();

    bool isPreloading() const { return preload != nullptr; }
    bool isNextSongReady() const { return preload != nullptr && preload->isReady(); }
    bool isArmed() const { return armedAt >= 0; }
    /** The last preload's time, for the log and the benchmarks. */
    double getLastPreloadMs() const { return lastPreloadMs; }

private:
    void timerCallback() override { tick(); }
    bool songIsPlaying() const;
    void startPreloadIfWanted();
    void armWhenLastSectionIsIn();
    void cancel();
    void takeOver();

    QuickTimeMovieComponent& player;
    AudioOutput* output;
    SectionModelData& sections;
    SongPreload::Opener opener;
    Host& host;

    std::unique_ptr<SongPreload> preload;
    std::optional<NextSong> next;
    juce::File preloadFor, gaveUpFor;
    juce::int64 armedAt = -1;
    juce::uint32 askAgainAt = 0;
    double lastPreloadMs = 0;
};
