/*
 * Implements KeyboardControl::Actions for tests. Each command appends a short label to calls, the
 * query methods return the public flags, and repaintMain only counts. Tests set the flags before
 * pressing keys and compare calls afterwards.
 */
#pragma once
#include "control/KeyboardControl.h"

/** Records every action as a short text. */
struct FakeKeyboardActions : KeyboardControl::Actions
{
    bool isSectionGridVisible() override { return gridVisible; }
    bool hasMovie() override { return movie; }
    bool isPlaying() override { return playing; }
    void repaintMain() override { ++repaints; }

    // Only the play click runs onCall, and only after its label is added, so the callback already
    // sees "play" in calls.
    void clickPlayButton() override          { calls.add ("play"); if (onCall) onCall(); }
    void clickStopButton() override          { calls.add ("stop"); }
    void clickPreviousSongButton() override  { calls.add ("previous"); }
    void clickNextSongButton() override      { calls.add ("next"); }
    void clickMasterMuteButton() override    { calls.add ("master mute"); }
    void toggleLoopMode() override           { calls.add ("loop mode"); }

    void loopCurrentSection() override       { calls.add ("loop"); }
    void toggleJumpMark() override           { calls.add ("jump mark"); }
    // Always reports the jump as done.
    bool jumpToSelectedSectionNow() override { calls.add ("jump now"); return true; }
    void selectNextSection() override        { calls.add ("select next"); }
    void selectPrevSection() override        { calls.add ("select previous"); }

    void toggleSolo (int stem) override           { calls.add ("solo " + juce::String (stem)); }
    void toggleMute (int stem) override           { calls.add ("mute " + juce::String (stem)); }
    // The delta is recorded with one decimal, so -0.1 is logged as "volume -0.1".
    void stepMasterVolume (double delta) override { calls.add ("volume " + juce::String (delta, 1)); }

    void scoreMarkModeChanged (bool on) override { calls.add (on ? "score marks on" : "score marks off"); }
    void reloadSkin() override        { calls.add ("skin"); }
    // The label differs from the method name, and tests compare against "scroll position".
    void copyScorePosition() override { calls.add ("scroll position"); }
    void showVersionBox() override    { calls.add ("version"); }

    void toggleFloatingVideo() override  { calls.add ("video"); }
    void showFloatingVideo() override    { calls.add ("show video"); }
    void hideFloatingVideo() override    { calls.add ("hide video"); }
    void setVideoPlacement (int code) override { calls.add ("placement " + juce::String (code)); }

    // By default a movie is loaded and playing and the grid is hidden.
    bool gridVisible = false, movie = true, playing = true;
    int repaints = 0;
    juce::StringArray calls;
    std::function<void()> onCall;   ///< after the play click, to see where it ran
};
