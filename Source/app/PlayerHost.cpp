/*
 * Adapts the main window's controls to the player's transport, song loader and section grid.
 * Controls and callbacks are bound at construction, while the controller, grid, mixer and set list
 * are attached later. Until one of those is attached, each method that needs it does nothing or
 * returns a default. Callbacks other than the score callback may be left empty, because each use
 * tests for them. A segue load sets a one-shot adopt function that replaces the next movie open
 * and keeps the playhead where it is.
 */
#include "PlayerHost.h"
#include "base/PlayerLog.h"
#include "mixer/MixState.h"
#include "library/SetList.h"
#include "mixer/MasterMixControls.h"
#include "mixer/SongMixStore.h"
#include "mixer/StemListTable.h"
#include "online/UserState.h"
#include "player/PlayerState.h"
#include "player/QuickTimeMovieComponent.h"
#include "player/SectionGridComponent.h"

PlayerHost::PlayerHost (QuickTimeMovieComponent& p, Controls c, Calls k)
    : player (p), controls (std::move (c)), calls (std::move (k))
{
}

void PlayerHost::connect (PlayerController& c, SectionGridComponent& g)
{
    // Plain pointers: the host does not own the controller or the grid, which must outlive it.
    controller = &c;
    grid = &g;
}

void PlayerHost::connectMixer (Mixer m)
{
    // Kept in an optional so mix methods can tell whether a mixer is attached; a second call
    // replaces the first.
    mix.emplace (m);
}

void PlayerHost::connectSetList (SetList& s)
{
    setList = &s;
}

void PlayerHost::timeBarMoved()
{
    if (! playerState().gSongLoaded || controller == nullptr || grid == nullptr)
        return;

    const auto& sections = grid->getModel();
    // A negative section result is clamped to 0, the first section. For example, a value of 75 s
    // inside the third section's span gives section 2, which is stored as the jump target,
    // followed by the score and jumped to.
    const int section = SectionNavigator::sectionAt (sections, controls.timeBar.getValue());
    playerState().gJumpToSectionIndex = juce::jmax (0, section);
    calls.scoreFollowTimeBar (playerState().gJumpToSectionIndex);
    controller->getNavigator().jumpToSelectedSectionNow();
}

//==============================================================================
void PlayerHost::showMessage (const juce::String& title, const juce::String& text)
{
    plog ("*** message: " + title);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, text, "ok");
}

void PlayerHost::clearTransportButtons()
{
    // Both buttons are unticked without notifying listeners, so no play or mute action fires; the
    // saved master volume is zeroed as well.
    controls.playButton.setToggleState (false, juce::dontSendNotification);
    if (mix)
        mix->master.masterMuteButton->setToggleState (false, juce::dontSendNotification);
    mixState().gSavedMasterVolume = 0;
}

void PlayerHost::setPlayButtonState (bool on)
{
    controls.playButton.setToggleState (on, juce::dontSendNotification);
}

void PlayerHost::showLoopMode (bool on)
{
    controls.repeatButton.setToggleState (on, juce::dontSendNotification);
}

void PlayerHost::resetTimeBar()
{
    // Unlike setTimeBarValue, this notifies the slider's listeners, asynchronously, after the
    // reset.
    controls.timeBar.setValue (0.0, juce::sendNotificationAsync);
    controls.timeBarLook.setPos (0.0);
    controls.timeBarLook.maxIndexSl = -1;
    controls.timeBar.repaint();
}

void PlayerHost::setTimeBarValue (double seconds)
{
    controls.timeBar.setValue (seconds, juce::dontSendNotification);
}

void PlayerHost::setTimeBarPosition (double seconds)
{
    // Moves only the drawn playhead in the look-and-feel; the slider's value is left untouched.
    controls.timeBarLook.setPos (seconds);
    controls.timeBar.repaint();
}

void PlayerHost::setTimeLabels (const juce::String& position, const juce::String& remaining)
{
    controls.positionLabel.setText (position, juce::dontSendNotification);
    controls.remainingLabel.setText (remaining, juce::dontSendNotification);
}

float PlayerHost::getMasterVolume()
{
    // With no mixer attached, the store's default master volume is reported.
    return mix ? (float) mix->mixer.getMasterVolume() : (float) SongMixStore::defaultMasterVolume;
}

int PlayerHost::getUserLevel()
{
    return userState().gUserLevel;
}

double PlayerHost::getCountInOffset()
{
    // The offset is zero when no count-in callback is wired.
    return calls.countInOffset ? calls.countInOffset() : 0.0;
}

bool PlayerHost::mayPlayCurrentSong()
{
    // With no check wired, every song may play.
    return ! calls.mayPlayCurrentSong || calls.mayPlayCurrentSong();
}

void PlayerHost::showMoviePath (const juce::String& path)
{
    // The path is logged even when no file-field callback is wired.
    plog ("*** movie = " + path);
    if (calls.showMovieFile)
        calls.showMovieFile (juce::File (path));
}

void PlayerHost::repaintPlayer()
{
    if (calls.repaintPlayerArea)
        calls.repaintPlayerArea();
}

void PlayerHost::reselectSetListRow()
{
    // Set-list navigation is ignored until connectSetList has run.
    if (setList != nullptr)
        setList->reselectCurrentRow();
}

void PlayerHost::selectNextRow()
{
    if (setList != nullptr)
        setList->selectNextRow();
}

void PlayerHost::selectPreviousRow()
{
    if (setList != nullptr)
        setList->selectPreviousRow();
}

void PlayerHost::reapplyStemMix()
{
    // Both mix actions do nothing until a mixer is attached.
    if (mix)
        mix->mixer.reapplyAll();
}

void PlayerHost::resetMix()
{
    if (mix)
        mix->store.resetSongButtonMix();
}

//==============================================================================
int PlayerHost::getNumStemStrips() const
{
    // Zero strips are reported while no mixer is attached.
    return mix ? mix->mixer.getNumStemStrips() : 0;
}

void PlayerHost::setStemStripName (int index, const juce::String& name)
{
    if (mix)
        mix->mixer.setStemStripName (index, name);
}

void PlayerHost::layoutStemStrips (int numStems)
{
    if (mix)
        mix->strips.setStemCount (numStems);
}

double PlayerHost::getMovieDuration()
{
    return player.getMovieDuration (0);
}

void PlayerHost::setTimeBarRange (double songLength)
{
    // The range's upper end is at least 0.01, so a zero or negative length still gives a usable
    // slider. A length of 0 gives a range of 0 to 0.01 in steps of 0.01, while the look-and-feel
    // keeps the raw length.
    controls.timeBar.setRange (0.0, juce::jmax (0.01, songLength), 0.01);
    controls.timeBarLook.songLen = (float) songLength;
}

void PlayerHost::sectionsLoaded (SectionModelData& model)
{
    auto& s = playerState();
    // Resets the current and loop section to 0 and refreshes the grid before the time bar gets the
    // section times and names.
    s.gCurSectionIndex = 0;
    s.gLoopSection = 0;
    if (grid != nullptr)
        grid->refreshSectionGrid();
    setTimeBarSections (model.startTime, model.stopTime, model.chapName, model.maxIndex);
    // std::exchange reads and clears keepPosition in one step, so only the one load after an
    // adoption keeps its position; every other load returns to the start.
    if (! std::exchange (keepPosition, false))
        moveToSongStart();
}

bool PlayerHost::openMovie (const juce::File& movieFile)
{
    // The adopt function is taken and cleared before it is called, so it serves one open only. Its
    // result becomes the open's result, and it sets keepPosition for sectionsLoaded to read.
    if (auto adopt = std::exchange (adoptMovie, nullptr))
    {
        keepPosition = true;
        return adopt (movieFile);
    }
    return controller != nullptr && controller->getTransport().openMovie (movieFile);
}

void PlayerHost::adoptOnNextOpen (std::function<bool (const juce::File&)> adopt)
{
    adoptMovie = std::move (adopt);
    // The flag starts cleared; only openMovie sets it, and only when it uses this adopt function.
    keepPosition = false;
}

void PlayerHost::showAlert (const juce::String& title, const juce::String& message)
{
    showMessage (title, message);
}

//==============================================================================
bool PlayerHost::checkSongLoaded()
{
    return controller != nullptr && controller->getTransport().checkSongLoaded();
}

SongDataFields PlayerHost::getSongDataFields()
{
    return calls.songDataFields ? calls.songDataFields() : SongDataFields {};
}

void PlayerHost::setLoopSection (int row)
{
    // Only records the loop row; nothing jumps or repaints here.
    playerState().gLoopSection = row;
}

void PlayerHost::setTimeBarSections (const juce::Array<float>& startTimes, const juce::Array<float>& stopTimes,
                                     const juce::StringArray& names, int count)
{
    controls.timeBarLook.setMetaData (startTimes, stopTimes, names, count);
    controls.timeBar.repaint();
}

void PlayerHost::moveToSongStart()
{
    controls.timeBarLook.setPos (0.0);
    setTimeBarValue (0.0);
    // The player is seeked only when it holds a movie; the time bar is reset either way.
    if (player.hasMovie())
        player.setPosition (2, 0.0);
    controls.timeBar.repaint();
}
