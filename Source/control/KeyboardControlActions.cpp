/*
 * Implements KeyboardControl's actions by forwarding each one to the object that owns it: the
 * controller's transport and navigator, the movie player, the stem mixer, the floating video
 * control or the main window. Stem keys are checked against the current song's stem count before
 * they reach the mixer. scoreMarkModeChanged is the one action with several steps, and what it
 * does depends on whether the main component has left its start-up state.
 */
#include "KeyboardControlActions.h"
#include "base/ProgramTitle.h"
#include "player/ColourSelectorWindowControl.h"
#include "player/PlayerController.h"
#include "player/QuickTimeMovieComponent.h"
#include "base/AppFolders.h"
#include "mixer/MixState.h"
#include "mixer/StemMixer.h"
#include "online/UserState.h"
#include "song/SongState.h"
#include "ui/SkinColours.h"

KeyboardControlActions::KeyboardControlActions (PlayerController& c, QuickTimeMovieComponent& p, StemMixer& m,
                                                ColourSelectorWindowControl& v, Window& w)
    : controller (c), player (p), mixer (m), floatingVideo (v), window (w)
{
}

bool KeyboardControlActions::hasMovie()  { return player.hasMovie(); }
bool KeyboardControlActions::isPlaying() { return player.isPlaying(); }

void KeyboardControlActions::toggleLoopMode()          { controller.getTransport().repeatClicked(); }
void KeyboardControlActions::loopCurrentSection()      { controller.getNavigator().loopCurrentSection(); }
void KeyboardControlActions::toggleJumpMark()          { controller.getNavigator().toggleJumpMark(); }
bool KeyboardControlActions::jumpToSelectedSectionNow() { return controller.getNavigator().jumpToSelectedSectionNow(); }
void KeyboardControlActions::selectNextSection()       { controller.getNavigator().selectNextSection(); }
void KeyboardControlActions::selectPrevSection()       { controller.getNavigator().selectPrevSection(); }

bool KeyboardControlActions::isSongStem (int stem)
{
    // Stems count from 1. With five stems, key "4" (stem 5) works and key "5" (stem 6) is ignored.
    return stem >= 1 && stem <= songState().gStemListLen;
}

void KeyboardControlActions::toggleSolo (int stem)
{
    // A key for a stem the song does not have would only silence every stem it has.
    if (! isSongStem (stem))
        return;
    // A solo value of 1 means soloed, so this turns solo off for that stem and on for any other
    // value. The strip is then told to show the new flags.
    mixer.setSolo (stem, mixState().soloVals[(size_t) stem] != 1, true);
    mixer.showStateFromFlags (stem);
}

void KeyboardControlActions::toggleMute (int stem)
{
    if (! isSongStem (stem))
        return;
    mixer.toggleMute (stem);
    mixer.showStateFromFlags (stem);
}

void KeyboardControlActions::stepMasterVolume (double delta)
{
    mixer.stepMasterVolume (delta);
}

void KeyboardControlActions::reloadSkin()
{
    // The window hears of new colours only when the reload reports success.
    if (SkinColours::reload (AppFolders::getSongsFolder()))
        window.skinColoursChanged();
}

void KeyboardControlActions::showVersionBox()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, ProgramTitle::window,
                                            "ZORL Quorvane Version 4.0.0");
}

void KeyboardControlActions::toggleFloatingVideo()       { floatingVideo.toggle(); }
void KeyboardControlActions::showFloatingVideo()         { floatingVideo.show(); }
void KeyboardControlActions::hideFloatingVideo()         { floatingVideo.hide(); }
void KeyboardControlActions::setVideoPlacement (int code) { floatingVideo.setPlacement (code); }

//==============================================================================
void KeyboardControlActions::scoreMarkModeChanged (bool on)
{
    window.showScoreMarkControls (on);
    // Position controls are shown only for user levels above 2, and nothing here hides them again.
    if (userState().gUserLevel > 2)
        window.showScorePositionControls();

    // In the start-up state, the player view is brought up and the song reset, and the function
    // returns without stopping playback or refilling the image chooser.
    if (! window.arePlayerViewControlsShown())
    {
        window.showPlayerViewControls();
        controller.getTransport().resetCurrentSong();
        window.sectionsToTimeBarAndReselectRow();
        window.repaintMain();
        return;
    }

    // Playback stops before the image chooser is refilled and showSet1 runs.
    if (player.isPlaying())
        player.stop();
    window.refillScoreImageChooser (on);
    window.runShowSet1();
}

