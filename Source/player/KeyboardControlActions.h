#pragma once
#include "KeyboardControl.h"

class PlayerController;
class QuickTimeMovieComponent;
class StemMixer;
class ColourSelectorWindowControl;

/** The keys' actions on the player's own objects: navigation, transport, stem mix,
    the floating video window, the skin and the version box. What only the main
    window has (its buttons, the sections grid, the score controls) goes to Window. */
class KeyboardControlActions : public KeyboardControl::Actions
{
public:
    /** The main window's part. */
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual bool isSectionGridVisible() = 0;
        virtual void repaintMain() = 0;
        /** Each posts a click on the button, as the mouse would (button.triggerClick()). */
        virtual void clickPlayButton() = 0;
        virtual void clickStopButton() = 0;
        virtual void clickPreviousSongButton() = 0;
        virtual void clickNextSongButton() = 0;
        virtual void clickMasterMuteButton() = 0;
        /** Shows or hides the score-marking controls that exist. */
        virtual void scoreMarkModeChanged (bool on) = 0;
        virtual void copyScorePosition() = 0;
    };

    KeyboardControlActions (PlayerController& controller, QuickTimeMovieComponent& player, StemMixer& mixer,
                            ColourSelectorWindowControl& floatingVideo, Window& window);

    bool isSectionGridVisible() override { return window.isSectionGridVisible(); }
    bool hasMovie() override;
    bool isPlaying() override;
    void repaintMain() override { window.repaintMain(); }

    void clickPlayButton() override         { window.clickPlayButton(); }
    void clickStopButton() override         { window.clickStopButton(); }
    void clickPreviousSongButton() override { window.clickPreviousSongButton(); }
    void clickNextSongButton() override     { window.clickNextSongButton(); }
    void clickMasterMuteButton() override   { window.clickMasterMuteButton(); }
    void toggleLoopMode() override;

    void loopCurrentSection() override;
    void toggleJumpMark() override;
    bool jumpToSelectedSectionNow() override;
    void selectNextSection() override;
    void selectPrevSection() override;

    void toggleSolo (int stem) override;
    void toggleMute (int stem) override;
    void stepMasterVolume (double delta) override;

    void scoreMarkModeChanged (bool on) override { window.scoreMarkModeChanged (on); }
    void reloadSkin() override;
    void copyScorePosition() override { window.copyScorePosition(); }
    void showVersionBox() override;

    void toggleFloatingVideo() override;
    void showFloatingVideo() override;
    void hideFloatingVideo() override;
    void setVideoPlacement (int code) override;

private:
    static bool isSongStem (int stem);

    PlayerController& controller;
    QuickTimeMovieComponent& player;
    StemMixer& mixer;
    ColourSelectorWindowControl& floatingVideo;
    Window& window;
};
