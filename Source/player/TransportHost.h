#pragma once
#include <juce_core/juce_core.h>

/** What the transport needs of the window around it: controls it updates and the
    set list it advances. Defaults do nothing, so a test overrides only what it checks. */
class TransportHost
{
public:
    virtual ~TransportHost() = default;

    virtual void showMessage (const juce::String& title, const juce::String& text) = 0;

    /** Play and master-mute buttons lose their toggle state (no notification); the saved master volume goes. */
    virtual void clearTransportButtons() {}
    /** The play button's toggle state, without notification. */
    virtual void setPlayButtonState (bool) {}
    /** The repeat button's face shows whether loop mode is on. */
    virtual void showLoopMode (bool) {}
    /** Time bar to 0 (with its asynchronous notice), position 0, no sections until the next song. */
    virtual void resetTimeBar() {}
    virtual void setTimeBarValue (double) {}
    virtual void setTimeBarPosition (double) {}
    virtual void setTimeLabels (const juce::String& /*position*/, const juce::String& /*remaining*/) {}
    /** Clears the song table's selection and selects the current set-list row again. */
    virtual void reselectSetListRow() {}
    virtual void selectNextRow() {}
    virtual void selectPreviousRow() {}
    /** Every stem strip applies its mute, solo and levels to the engine again. */
    virtual void reapplyStemMix() {}
    /** The master volume slider's value (1.0 = unity). */
    virtual float getMasterVolume() { return 1.0f; }
    virtual int getUserLevel() { return -1; }
    virtual double getCountInOffset() { return 0; }
    /** The user may play the current song (the login is offered where it would help). */
    virtual bool mayPlayCurrentSong() { return true; }
    /** The mix back to its defaults: stems, master volume and mute. */
    virtual void resetMix() {}
    virtual void showMoviePath (const juce::String&) {}
    virtual void repaintPlayer() {}
};
