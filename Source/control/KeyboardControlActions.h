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
        /** The skin colours were read again: every coloured control takes them. */
        virtual void skinColoursChanged() { repaintMain(); }
        /** Each posts a click on the button, as the mouse would (button.triggerClick()). */
        virtual void clickPlayButton() = 0;
        virtual void clickStopButton() = 0;
        virtual void clickPreviousSongButton() = 0;
        virtual void clickNextSongButton() = 0;
        virtual void clickMasterMuteButton() = 0;
        virtual void copyScorePosition() = 0;

        /** The score-marking controls, the score and feedback view buttons and the image chooser. */
        virtual void showScoreMarkControls (bool shown) = 0;
        /** The score position field, the get-scroll-position and back buttons (users above level 2). */
        virtual void showScorePositionControls() = 0;
        /** False while the main component is still in its start-up state. */
        virtual bool arePlayerViewControlsShown() = 0;
        virtual void showPlayerViewControls() = 0;
        /** Sections to the time bar (setMetaData) and the set list's current row selected again. */
        virtual void sectionsToTimeBarAndReselectRow() = 0;
        /** Empties the image chooser, lists the songs folder's score images in it again and shows
            it or hides it. */
        virtual void refillScoreImageChooser (bool shown) = 0;
        /** The "showSet1Button" operation. */
        virtual void runShowSet1() = 0;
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

    void scoreMarkModeChanged (bool on) override;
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
