#pragma once
#include "engine/OutputPairs.h"
#include <juce_core/juce_core.h>
#include "song/StemNameTarget.h"
#include "MixState.h"

class QuickTimeMovieComponent;
class RateAndPitch;

/** The stem mix: per-stem levels, mute, solo and quiet, the master volume and master
    mute, and the rule that turns them into the engine's track volume, balance and
    enable calls. The strips and master controls are thin views over it, so all of
    this runs without a window. Message thread only. */
class StemMixer : public StemNameTarget
{
public:
    /** Strip looks: normal, soloed, soloed and muted, muted. */
    enum StripState { normal = 1, soloed = 2, soloedAndMuted = 3, muted = 4 };

    /** What one strip shows. */
    struct Strip
    {
        juce::String name;
        double left = 0.5, right = 0.5;     ///< the visible Left and Right levels, 0 .. 1
        double volume = 256.0;              ///< engine units, 256 = unity
        double balance = 0.0;               ///< -128 full left .. 128 full right
        int state = normal;
        float meter = 0.0f;                 ///< 0 .. 1
    };

    /** Views that follow the mixer. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void stripChanged (int /*stem*/) {}
        virtual void masterMuteShown (bool /*on*/) {}
        virtual void masterVolumeShown (double /*value*/) {}
    };

    StemMixer (QuickTimeMovieComponent& player, RateAndPitch& rateAndPitch);

    void addListener (Listener* l)    { listeners.addIfNotAlreadyThere (l); }
    void removeListener (Listener* l) { listeners.removeFirstMatchingValue (l); }

    /** A warning box; defaults to the framework's asynchronous message box. */
    std::function<void (const juce::String& text)> onWarning;

    //==============================================================================
    /** Creates strips up to this count (never removes any); a new strip gets its default name. */
    void ensureStrips (int count);
    int getNumStrips() const { return strips.size(); }
    bool hasStrip (int stem) const { return stem >= 1 && stem <= strips.size(); }
    const Strip& getStrip (int stem) const { return strips.getReference (stem - 1); }

    /** Name of a strip before any song names it: the default stem names, "??" beyond 14. */
    static juce::String freshStripName (int stem);

    /** The output pairs a stem is heard on (saved with the mix; Main until chosen). */
    void setOutputs (int stem, OutputPairs pairs);
    OutputPairs getOutputs (int stem) const;
    /** A tick of the strip's output menu: the pair on or off for the stem. */
    void toggleOutputPair (int stem, int pair);
    /** Where the stem is heard, in words; a pair the device lacks is heard on Main, and it says so. */
    juce::String describeOutputs (int stem) const;
    /** The output pairs of the device (the settings window's choice). */
    void setDeviceOutputPairs (int pairs);
    int getDeviceOutputPairs() const { return deviceOutputPairs; }

    /** The names of the loaded song's stems, in track order. */
    juce::StringArray getSongStemNames() const;

    // StemNameTarget
    int getNumStemStrips() const override { return getNumStrips(); }
    void setStemStripName (int index, const juce::String& name) override;

    //==============================================================================
    /** The Left or Right level moved: volume and balance follow, then reach the engine. */
    void setLevels (int stem, double left, double right);
    /** The volume or balance moved: Left and Right follow, then the engine. */
    void setVolumeAndBalance (int stem, double volume, double balance);
    /** The strip's minus and plus buttons: both levels by delta, within 0 .. 1. */
    void stepLevels (int stem, double delta);
    /** Left and Right back to 0.5. */
    void resetStrip (int stem);

    /** Volume = max (Left, Right) x 256 and the balance of the two levels. */
    static std::pair<double, double> volumeAndBalanceFromLevels (double left, double right);

    /** A level on the sliders' 0.01 grid, so that steps of 0.1 do not gather binary error. */
    static double snapToSliderGrid (double level) { return std::round (level * 100.0) / 100.0; }
    /** Left and Right from volume and balance (not clamped). */
    static std::pair<double, double> levelsFromVolumeAndBalance (double volume, double balance);

    //==============================================================================
    void toggleMute (int stem);
    void setSolo (int stem, bool on, bool apply);
    /** The enable rule for stems first .. last. */
    void applyMix (int first, int last);
    /** The enable rule for every stem of the loaded song. */
    void applyAllMix();
    /** Whether the enable rule lets a stem be heard. */
    static bool stemAudible (int stem);
    static bool stemAudible (const MixState& flags, int stem);

    /** Strip buttons: a warning without a song; master mute goes off first. */
    void muteClicked (int stem);
    void soloClicked (int stem);

    /** A strip's state from its flags (soloed and muted 3, soloed 2, muted 4, else 1). */
    void showStateFromFlags (int stem);
    void showStatesFromFlags();

    /** Every strip's volume, balance and the enable rule to the engine again (a fresh start). */
    void reapplyAll();

    //==============================================================================
    void setMasterMute (bool on);
    bool isMasterMuted() const { return mixState().gMasterMuted; }

    double getMasterVolume() const { return masterVolume; }
    /** As setting the master volume slider with notification: acts only when the value changes. */
    void setMasterVolume (double value);
    /** The master minus and plus buttons and the keys: the slider by delta, master mute off. */
    void stepMasterVolume (double delta);
    /** A restored or reset master volume: the slider and the movie volume, nothing saved for mute. */
    void restoreMasterVolume (double value);

    //==============================================================================
    /** Meter value from a level in dB: 0 below -80 dB, 1 from 0 dB, a square-root curve between. */
    static float meterValueFromDb (float decibels);
    /** Dots lit in a row of 11 for a meter value. */
    static int litDots (float meterValue) { return juce::jlimit (0, 11, (int) (meterValue * 11.0f)); }
    /** Reads each strip's track level from the engine (the task timer, every 100 ms). */
    void updateMeters();

private:
    bool songLoaded() const;
    bool movieLoaded() const;
    static int stemCount();
    void sendLevelsToEngine (int stem);
    void setState (int stem, int state);
    void leaveMasterMuteForStripClick (int stem);
    void clearFlagsAndEnableTracks();
    template <typename Call> void tell (Call&& call) { for (int i = listeners.size(); --i >= 0;) call (*listeners.getUnchecked (i)); }
    void changed (int stem) { tell ([stem] (Listener& l) { l.stripChanged (stem); }); }
    void warn (const juce::String& text);

    QuickTimeMovieComponent& player;
    RateAndPitch& rateAndPitch;
    juce::Array<Strip> strips;
    double masterVolume = 0.8;
    int deviceOutputPairs = 2;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StemMixer)
};
