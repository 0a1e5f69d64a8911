/*
 * Maps keys that reach the main component onto Actions calls, and provides the lazily made,
 * process-wide KeyboardState. keyPressed tries each key in a fixed order, and the first match
 * wins. The order is: Ctrl+M; then a rule that swallows every key while the section grid shows;
 * the other Ctrl keys; single-character and transport keys; m and p; l; space; window keys; and
 * finally section keys. The boolean each helper returns decides whether the key counts as used,
 * and some keys act yet still report false. Most transport keys do nothing without a movie but
 * still count as used.
 */
#include "KeyboardControl.h"
#include "player/PlayerState.h"
#include "base/PlayerLog.h"
#include "mixer/MixState.h"

// A function-local static: it is made on the first call and shared by every caller.
KeyboardState& keyboardState()
{
    static KeyboardState state;
    return state;
}

namespace
{
    bool isCtrl (const juce::KeyPress& key, char letter)
    {
        return key == juce::KeyPress (letter, juce::ModifierKeys::ctrlModifier, 0);
    }

    /** Index in a key row, or -1: "1" .. "9" and "q" .. "o" act on stems 2 .. 10. */
    int indexIn (const char* row, juce::juce_wchar c)
    {
        // Example: "e" is at index 2 of "qwertyuio", so characterKey mutes stem 4.
        for (int i = 0; row[i] != 0; ++i)
            if (row[i] == c)
                return i;
        return -1;
    }
}

KeyboardControl::KeyboardControl (Actions& a) : actions (a) {}

bool KeyboardControl::keyPressed (const juce::KeyPress& key)
{
    // This is checked before the section-grid test, so score-mark mode can be toggled even while
    // the grid swallows every other key.
    if (isCtrl (key, 'm'))
    {
        auto& k = keyboardState();
        k.gScoreMarkMode = ! k.gScoreMarkMode;
        actions.scoreMarkModeChanged (k.gScoreMarkMode);
        return true;
    }
    if (actions.isSectionGridVisible())
    {
        plog ("keyPressed ignored");
        return true;
    }
    if (controlKey (key))
        return true;

    // Every key that gets past the Ctrl keys repaints the main component, whether or not anything
    // below uses it.
    actions.repaintMain();
    const auto c = key.getTextCharacter();
    if (characterKey (c) || keyCodeKey (key.getKeyCode()))
        return true;

    // This is reached only when characterKey and keyCodeKey did not take the key. Without a movie,
    // m and p are still consumed.
    if (c == 'm' || c == 'M' || c == 'p' || c == 'P')
    {
        if (actions.hasMovie())
            (c == 'm' || c == 'M') ? actions.clickMasterMuteButton() : actions.clickPlayButton();
        return true;
    }
    if (c == 'l' || c == 'L')
    {
        actions.toggleLoopMode();
        return false;   // nothing further matches, and the key counts as not used
    }
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        spaceAction();
        return true;
    }
    // Window keys act but return false, so the key still counts as unused.
    if (windowKey (c))
        return false;
    return sectionKey (c);
}

bool KeyboardControl::controlKey (const juce::KeyPress& key)
{
    if (isCtrl (key, 'n'))
        mixState().gSoloRestart = ! mixState().gSoloRestart;
    else if (isCtrl (key, 'a'))
        actions.reloadSkin();
    else if (isCtrl (key, 's'))
        actions.copyScorePosition();
    else
        return false;
    return true;
}

bool KeyboardControl::characterKey (juce::juce_wchar c)
{
    // The offset of 2 maps "1" (index 0) to stem 2 and "9" (index 8) to stem 10. Only a lowercase
    // v opens the version box.
    if (const int i = indexIn ("123456789", c); i >= 0)
        actions.toggleSolo (i + 2);
    else if (const int j = indexIn ("qwertyuio", c); j >= 0)
        actions.toggleMute (j + 2);
    else if (c == 'c' || c == 'C')
        actions.stepMasterVolume (-volumeStep);
    else if (c == 'd' || c == 'D')
        actions.stepMasterVolume (volumeStep);
    else if (c == 'v')
        actions.showVersionBox();
    else
        return false;
    return true;
}

bool KeyboardControl::keyCodeKey (int keyCode)
{
    const bool transportKey = keyCode == juce::KeyPress::escapeKey || keyCode == juce::KeyPress::leftKey
                              || keyCode == juce::KeyPress::rightKey;
    if (! transportKey)
        return false;
    // Escape and the arrows are consumed even without a movie, so they reach nothing else.
    if (! actions.hasMovie())
        return true;

    if (keyCode == juce::KeyPress::escapeKey)
        actions.clickStopButton();
    else if (keyCode == juce::KeyPress::leftKey)
        actions.clickPreviousSongButton();
    else
        actions.clickNextSongButton();
    return true;
}

bool KeyboardControl::windowKey (juce::juce_wchar c)
{
    // The placement keys "[", "]", "{", "}" and "|" give codes 1 to 5, in that order.
    if (c == '!')
        actions.toggleFloatingVideo();
    else if (c == ':')
        actions.showFloatingVideo();
    else if (c == ';')
        actions.hideFloatingVideo();
    else if (const int code = indexIn ("[]{}|", c); code >= 0)
        actions.setVideoPlacement (code + 1);
    else
        return false;
    return true;
}

bool KeyboardControl::sectionKey (juce::juce_wchar c)
{
    if (c == 'g' || c == 'G')
        goAction();
    else if (c == '<' || c == ',')
        actions.selectPrevSection();
    else if (c == '>' || c == '.')
        actions.selectNextSection();
    else
        return false;
    return true;
}

void KeyboardControl::spaceAction()
{
    auto& s = playerState();
    // The insert index is saved whenever no loop section is set, even when there is no movie.
    if (! s.gLoopCurSectionSet)
        s.gSavedInsertIndex = s.gInsertIndex;
    if (! actions.hasMovie())
        return;
    // When stopped, space starts playing. When playing inside the timer period with a jump target,
    // it toggles the jump mark. Otherwise it loops the current section.
    if (! actions.isPlaying())
        actions.clickPlayButton();
    else if (s.gDuringTimerPeriod && s.gJumpToSectionIndex != -1)
        actions.toggleJumpMark();
    else
        actions.loopCurrentSection();
}

void KeyboardControl::goAction()
{
    if (! actions.hasMovie())
        return;
    // Unlike space, g jumps at once to any selected target (an index above -1) instead of toggling
    // a mark.
    if (! actions.isPlaying())
        actions.clickPlayButton();
    else if (playerState().gJumpToSectionIndex > -1)
        actions.jumpToSelectedSectionNow();
    else
        actions.loopCurrentSection();
}
