#pragma once
#include <juce_events/juce_events.h>
#include "RateAndPitch.h"
#include "engine/SongPreload.h"
#include "SectionNavigator.h"
#include "TransportHost.h"
#include "TuneJumpThread3.h"

/** Loading, play/pause/resume, stop, previous and next song, repeat, reset, the
    end of the song and the time box. Message thread only. */
class SongTransport : private juce::Timer
{
public:
    SongTransport (QuickTimeMovieComponent& player, SectionModelData& sections, SectionNavigator& navigator,
                   RateAndPitch& rateAndPitch, SegmentParams& request, TransportHost& host);
    ~SongTransport() override;

    /** The loading steps between reading a song's metadata file and reading its sections. */
    bool openMovie (const juce::File& movieFile);

    /** openMovie for a song that already plays on the output (the next song of a segue). */
    bool adoptPlayingMovie (const juce::File& movieFile, SongPreload::Movies movies,
                            const std::vector<std::pair<int, float>>& silenced);

    void resetCurrentSong();

    /** The song the player has just adopted plays on from its first section (a segue): the
        transport's state as after pressing play, without stopping or moving anything. */
    void continueWithAdoptedSong();

    /** Asked when the song reaches its end: true holds today's end-of-song handling back
        (the output is about to switch to the next song by itself). */
    std::function<bool()> holdsEndOfSong;
    void unloadCurrentSong();
    bool checkSongLoaded();

    void playButtonClicked();
    void stopButtonClicked();
    void previousSongClicked();
    void nextSongClicked();
    void repeatClicked();
    void resetSongClicked();
    void timeBarDoubleClicked();

    /** The end-of-song timer's work (every 100 ms while a song plays from its start). */
    void endOfSongTick();
    bool isEndOfSongTimerRunning() const { return isTimerRunning(); }

    /** The time bar and the two time labels for position t. */
    void setMovTimeBox (double t);

    /** "mm:ss" of whole minutes and seconds, truncated. */
    static juce::String formatTime (double seconds);

    /** The position poller, running while a song plays from its start. */
    bool isPollerRunning() const { return poller != nullptr && poller->isThreadRunning(); }

private:
    void timerCallback() override { endOfSongTick(); }
    void startFromTheBeginning();
    void resetNavigationState();
    void beforeOpening (const juce::File& movieFile);
    void startPlayingTimers();
    void appendFirstSection();
    void stopPoller();

    QuickTimeMovieComponent& player;
    SectionModelData& sections;
    SectionNavigator& navigator;
    RateAndPitch& rateAndPitch;
    SegmentParams& request;
    TransportHost& host;
    std::unique_ptr<TuneJumpThread3> poller;
    std::unique_ptr<juce::AsyncUpdater> timeBoxUpdater;
};
