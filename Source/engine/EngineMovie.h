#pragma once
#include "EditList.h"
#include "MediaSource.h"
#include "MoviePlayer.h"
#include <array>
#include <functional>

class AudioOutput;

/** A movie of the engine: a song's media seen through an edit list, with per-track
    settings, and, once it is played, a player on the audio output.

    Message thread only; the player it owns is the only part the audio thread sees. */
class EngineMovie
{
public:
    /** A movie over media: the whole media (a song opened from its file) or empty (a new movie). */
    EngineMovie (std::shared_ptr<const MediaSource> media, bool wholeMedia);
    ~EngineMovie();

    const std::shared_ptr<const MediaSource>& getMedia() const { return media; }
    int getTimeScale() const { return (int) media->getSampleRate(); }
    juce::int64 getDuration() const { return edits.getDuration(); }
    const EditList& getEdits() const { return edits; }
    int getTrackCount() const { return media->getNumTracks(); }

    //==============================================================================
    /** Inserts [srcIn, srcIn + srcDuration) of another movie of the same media at dstIn. */
    void insertSegment (const EngineMovie& source, juce::int64 srcIn, juce::int64 srcDuration, juce::int64 dstIn);
    /** Removes [start, start + duration). */
    void deleteSegment (juce::int64 start, juce::int64 duration);

    //==============================================================================
    /** Where play goes: a real-time output, or nullptr for a player driven offline (tests, render). */
    void setOutput (AudioOutput* output);
    MoviePlayer& getPlayer();
    /** The player, made (and decoding) but not handed to the output: the next song of a segue,
        which the output switches to by itself. */
    MoviePlayer& preparePlayer();
    bool hasPlayer() const { return player != nullptr; }

    juce::int64 getTime() const;
    void setTime (juce::int64 t);
    void start();
    void stop();
    /** 0 while stopped, otherwise the playing rate. */
    double getRate() const;
    /** A rate of 0 stops; any other rate plays at that tempo. */
    void setRate (double rate);
    double getPitch() const { return pitch; }
    void setPitch (double cents);

    int getVolume() const { return volume; }
    void setVolume (int volume88);
    /** The level of an output pair other than Main (8.8 units); the movie volume above is Main's. */
    int getPairVolume (int pair) const;
    void setPairVolume (int pair, int volume88);

    //==============================================================================
    struct TrackSettings
    {
        bool enabled = true;
        int volume = 256;
        int balance = 0;
        OutputPairs outputs = OutputPairs::main();
    };

    bool hasTrack (int index) const { return index >= 1 && index <= getTrackCount(); }
    TrackSettings getTrackSettings (int index) const;
    void setTrackEnabled (int index, bool enabled);
    void setTrackVolume (int index, int volume88);
    void setTrackBalance (int index, int balance);
    /** The output pairs the track is heard on; see OutputPairs. */
    void setTrackOutputs (int index, OutputPairs pairs);
    juce::String getTrackName (int index) const { return media->getTrackName (index); }

    /** Copies movie and track settings (volume, balance, enabled) from another movie. */
    void copySettingsFrom (const EngineMovie& other);

private:
    void pushSettingsToPlayer();
    void pushTrackToPlayer (int index);
    void changeTrack (int index, const std::function<void (TrackSettings&)>& change);

    std::shared_ptr<const MediaSource> media;
    EditList edits;
    std::vector<TrackSettings> tracks;
    int volume = 256;
    std::array<int, OutputPairs::maxPairs + 1> pairVolumes = unityPairVolumes();
    static std::array<int, OutputPairs::maxPairs + 1> unityPairVolumes();
    double rate = 1.0, pitch = 0.0;
    AudioOutput* output = nullptr;
    std::unique_ptr<MoviePlayer> player;
};
