#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** Process-wide flags that only the keyboard changes. */
struct KeyboardState
{
    bool gScoreMarkMode = false;   ///< the score-marking controls are shown (Ctrl+M)

    void reset() { *this = KeyboardState(); }
};

KeyboardState& keyboardState();

/** The key map of the player: transport, sections, stem mix, master volume and a few
    window and developer keys. The main component forwards every key that no child
    consumed; what the keys act on is reached through Actions. Message thread only. */
class KeyboardControl
{
public:
    /** What the keys act on; the main component implements it. */
    class Actions
    {
    public:
        virtual ~Actions() = default;

        virtual bool isSectionGridVisible() = 0;
        /** There is a movie player holding a movie. */
        virtual bool hasMovie() = 0;
        virtual bool isPlaying() = 0;
        virtual void repaintMain() = 0;

        /** Clicks delivered later, as if by the mouse (toggle buttons change their state). */
        virtual void clickPlayButton() = 0;
        virtual void clickStopButton() = 0;
        virtual void clickPreviousSongButton() = 0;
        virtual void clickNextSongButton() = 0;
        virtual void clickMasterMuteButton() = 0;
        /** The repeat button's loop-mode toggle. */
        virtual void toggleLoopMode() = 0;

        virtual void loopCurrentSection() = 0;
        virtual void toggleJumpMark() = 0;
        virtual bool jumpToSelectedSectionNow() = 0;
        virtual void selectNextSection() = 0;
        virtual void selectPrevSection() = 0;

        /** Solo on or off as the strip's solo button would (stems counted from 1). */
        virtual void toggleSolo (int stem) = 0;
        virtual void toggleMute (int stem) = 0;
        virtual void stepMasterVolume (double delta) = 0;

        virtual void scoreMarkModeChanged (bool on) = 0;
        virtual void reloadSkin() = 0;
        /** The get-scroll-position button's work. */
        virtual void copyScorePosition() = 0;
        virtual void showVersionBox() = 0;

        virtual void toggleFloatingVideo() = 0;
        virtual void showFloatingVideo() = 0;
        virtual void hideFloatingVideo() = 0;
        virtual void setVideoPlacement (int code) = 0;
    };

    explicit KeyboardControl (Actions& actions);

    /** True when the key was used. */
    bool keyPressed (const juce::KeyPress& key);

    /** The master volume step of the "c" and "d" keys. */
    static constexpr double volumeStep = 0.1;

private:
    bool controlKey (const juce::KeyPress& key);
    bool characterKey (juce::juce_wchar c);
    bool keyCodeKey (int keyCode);
    bool windowKey (juce::juce_wchar c);
    bool sectionKey (juce::juce_wchar c);
    void spaceAction();
    void goAction();

    Actions& actions;
};
