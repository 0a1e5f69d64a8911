#pragma once
#include "engine/OutputPairs.h"
#include "engine/SongPreload.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include "MovieEngineState.h"
#include "SegmentParams.h"

class AudioOutput;

/** The movie player component: loads a song movie and plays it as a chain of
    appended segments (the destination movie), with per-track mix, rate and pitch.
    Every operation runs on the message thread; times cross it in seconds. */
class QuickTimeMovieComponent : public juce::Component,
                                private juce::Timer
{
public:
    using MediaOpener = std::function<std::shared_ptr<const MediaSource> (const juce::File&, juce::String& error)>;

    /** output nullptr: the destination is rendered by the caller (tests, offline work). */
    QuickTimeMovieComponent (MediaOpener opener, AudioOutput* output);
    ~QuickTimeMovieComponent() override;

    //==============================================================================
    bool loadMovie (const juce::File& file, bool controllerVisible);
    void closeMovie();

    /** Makes a song that already plays on the output (the next song of a segue) the loaded one,
        with the segment engine as after its first segment; the song that ended goes. silenced:
        the tracks muted in its mix, with the volume each comes back at. */
    void adoptPlayingSong (SongPreload::Movies movies, const juce::File& file,
                           const std::vector<std::pair<int, float>>& silenced);
    bool hasMovie() const { return controlMovie != nullptr; }
    const juce::File& getLoadedFile() const { return loadedFile; }
    EngineMovie* serviceMovie();

    /** The output pairs a track is heard on (on the playing movie and its source). */
    void setTrackOutputs (int index, OutputPairs pairs);

    void play();
    void stop();
    bool isPlaying() const;

    double getMovieDuration (int posType = 0) const;
    double getPosition (int posType);
    void setPosition (int posType, double seconds);
    double getTimeFromEnd() const;

    void setMovieVolume (float volume);
    float getMovieVolume() const;
    void avControlSetRate (float rate);
    void avControlSetPitch (float cents);

    void enableTrack (int index, bool enable);
    void enableAllTracks();
    void setTrackVolume (int index, float volume);
    void setTrackBalance (int index, int balance);
    juce::String getTrackName (int index) const;
    void enableTrackLevelMetering();
    void getTrackLevels (int index, float& first, float& second);

    static int copyAllMovieSettings (const EngineMovie& source, EngineMovie& destination);
    void setPlayBackMethod();

    //==============================================================================
    /** Without a request (or without a destination): initialises the engine for the
        loaded song; with one: appends its range to the destination. */
    void startUsingSegMovie (SegmentParams* request = nullptr);
    void stopUsingSegMovie();
    void resetgDest (int reason);

    /** The repetition callback: runs on the message thread once the destination passed its time. */
    static void AtTimeCallback5 (SegmentParams& request);

    /** Delivers a pending time callback whose time has passed (the timer calls it every 10 ms). */
    void deliverTimeCallbacks();

    /** The movie being acted on by playback operations: the destination, else the loaded song. */
    EngineMovie* activeMovie() const;

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { deliverTimeCallbacks(); }
    void initialiseSegmentEngine();
    void appendSegment (SegmentParams& request);
    std::unique_ptr<EngineMovie> newEmptyMovieLike (const EngineMovie& song) const;

    MediaOpener mediaOpener;
    AudioOutput* output;
    std::unique_ptr<EngineMovie> controlMovie;
    juce::File loadedFile;
    bool metering = false;
    bool segmentMethod = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuickTimeMovieComponent)
};
