/*
 * Checks that KeyboardControl turns key presses into calls on a FakeKeyboardActions, which records
 * each call as a text line and counts repaints. Each test sets the fake's flags (playing, movie,
 * grid shown) and the shared player, mix and keyboard states, presses keys, then compares the
 * return value of keyPressed, the recorded calls and the changed state. The return value says
 * whether the key was used, and it can differ from whether anything was called: some keys act yet
 * report false, others report true and do nothing.
 */
#include <gtest/gtest.h>
#include "base/PlayerLog.h"
#include "mixer/MixState.h"
#include "control/KeyboardControl.h"
#include "player/PlayerState.h"
#include "support/TestHome.h"
#include "FakeKeyboardActions.h"

namespace
{
    struct KeyboardControlTest : ::testing::Test
    {
        // These states are reached through free functions rather than the fixture, so they outlive
        // each test. Resetting them on both sides keeps flags set by one test out of the next.
        void SetUp() override    { playerState().reset(); mixState().reset(); keyboardState().reset(); }
        void TearDown() override { playerState().reset(); mixState().reset(); keyboardState().reset(); }

        // The key code and the text character are both c with no modifiers, as a typed character
        // arrives.
        static juce::KeyPress character (juce::juce_wchar c) { return juce::KeyPress ((int) c, juce::ModifierKeys(), c); }
        // A control chord carries no text character (0), so KeyboardControl has to tell it apart
        // by the key code and the modifier.
        static juce::KeyPress ctrl (char letter) { return juce::KeyPress (letter, juce::ModifierKeys::ctrlModifier, 0); }

        FakeKeyboardActions actions;
        KeyboardControl keyboard { actions };
    };

    // The key, the value keyPressed must return, and the exact calls the fake must record, in
    // order.
    struct Case { juce::KeyPress key; bool used; juce::StringArray calls; };
}

TEST_F (KeyboardControlTest, EachKeyReachesItsAction)
{
    using K = juce::KeyPress;
    // Digits and the q row map to tracks shifted by one: '1' gives solo 2, '9' solo 10, 'q' mute 2
    // and the third key 'e' mute 4. Rows with false and a call act but report the key unused, and
    // rows with false and no call are keys with no binding, such as '0'.
    const Case cases[] = {
        { character ('1'), true, { "solo 2" } },           { character ('9'), true, { "solo 10" } },
        { character ('q'), true, { "mute 2" } },           { character ('o'), true, { "mute 10" } },
        { character ('e'), true, { "mute 4" } },           { character ('c'), true, { "volume -0.1" } },
        { character ('D'), true, { "volume 0.1" } },       { character ('v'), true, { "version" } },
        { character ('m'), true, { "master mute" } },      { character ('P'), true, { "play" } },
        { K (K::escapeKey), true, { "stop" } },           { K (K::leftKey), true, { "previous" } },
        { K (K::rightKey), true, { "next" } },            { character ('l'), false, { "loop mode" } },
        { character ('!'), false, { "video" } },           { character (':'), false, { "show video" } },
        { character (';'), false, { "hide video" } },      { character ('['), false, { "placement 1" } },
        { character ('|'), false, { "placement 5" } },     { character ('}'), false, { "placement 4" } },
        { character ('<'), true, { "select previous" } },  { character (','), true, { "select previous" } },
        { character ('>'), true, { "select next" } },      { character ('.'), true, { "select next" } },
        { ctrl ('a'), true, { "skin" } },                  { ctrl ('s'), true, { "scroll position" } },
        { character ('a'), false, {} },                    { character ('x'), false, {} },
        { character ('V'), false, {} },                    { K (K::upKey), false, {} },
        { K (K::downKey), false, {} },                    { character ('0'), false, {} },
    };
    for (const auto& c : cases)
    {
        // Cleared per case so that each comparison sees only the calls made by that one key.
        actions.calls.clear();
        EXPECT_EQ (keyboard.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (actions.calls, c.calls) << c.key.getTextDescription();
    }
}

// With no movie loaded, the transport keys are still reported as used, so they go no further, yet
// none of them reaches an action.
TEST_F (KeyboardControlTest, TransportKeysWithoutAMovieAreUsedButDoNothing)
{
    actions.movie = false;
    for (auto key : { juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::leftKey),
                      juce::KeyPress (juce::KeyPress::rightKey), character ('m'), character ('p'), character ('g'),
                      juce::KeyPress (juce::KeyPress::spaceKey) })
        EXPECT_TRUE (keyboard.keyPressed (key)) << key.getTextDescription();
    EXPECT_TRUE (actions.calls.isEmpty());
}

TEST_F (KeyboardControlTest, SpaceStartsLoopsOrTogglesAPendingTarget)
{
    struct SpaceCase { bool playing, pending; int target; juce::String call; };
    // Stopped, space always plays. Playing, it loops unless a timer period is pending and a target
    // is set: {true, true, 2} gives "jump mark", while {true, false, 2} and {true, true, -1} both
    // give "loop".
    const SpaceCase cases[] = {
        { false, false, -1, "play" },     { false, true, 2, "play" },
        { true, false, -1, "loop" },      { true, true, -1, "loop" },
        { true, false, 2, "loop" },       { true, true, 2, "jump mark" },
    };
    for (const auto& c : cases)
    {
        actions.calls.clear();
        actions.playing = c.playing;
        playerState().gDuringTimerPeriod = c.pending;
        playerState().gJumpToSectionIndex = c.target;
        EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
        EXPECT_EQ (actions.calls, juce::StringArray (c.call)) << c.playing << c.pending << c.target;
    }
}

TEST_F (KeyboardControlTest, SpaceKeepsTheInsertIndexUnlessALoopIsPending)
{
    auto& s = playerState();
    s.gInsertIndex = 3;
    s.gSavedInsertIndex = 1;
    s.gLoopCurSectionSet = true;
    // With a loop set on the current section, the saved insert index stays at 1.
    keyboard.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (s.gSavedInsertIndex, 1);

    s.gLoopCurSectionSet = false;
    actions.movie = false;
    // With no loop set, the press copies the insert index 3 into the saved index, even though no
    // movie is loaded.
    keyboard.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (s.gSavedInsertIndex, 3);
}

TEST_F (KeyboardControlTest, GoPlaysJumpsOrLoops)
{
    struct GoCase { bool playing; int target; juce::String call; };
    // Stopped, G plays. Playing, any target of 0 or more (0 included) jumps at once, and -1 loops.
    const GoCase cases[] = { { false, 2, "play" }, { true, 2, "jump now" }, { true, 0, "jump now" }, { true, -1, "loop" } };
    for (const auto& c : cases)
    {
        actions.calls.clear();
        actions.playing = c.playing;
        playerState().gJumpToSectionIndex = c.target;
        EXPECT_TRUE (keyboard.keyPressed (character ('G')));
        EXPECT_EQ (actions.calls, juce::StringArray (c.call));
    }
}

TEST_F (KeyboardControlTest, WhileTheSectionGridShowsOnlyCtrlMActs)
{
    TestHome home;
    const auto logFolder = home.path().getChildFile ("logs");
    // The log is written inside the test's own home folder, so the "keyPressed ignored" line can
    // be read back afterwards.
    PlayerLog::create (logFolder, juce::Time::getCurrentTime());
    actions.gridVisible = true;
    actions.playing = false;

    // While the grid shows, these keys are swallowed: they report true, call nothing, leave the
    // solo restart off and do not repaint.
    EXPECT_TRUE (keyboard.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (keyboard.keyPressed (character ('1')));
    EXPECT_TRUE (keyboard.keyPressed (ctrl ('n')));
    EXPECT_TRUE (actions.calls.isEmpty());
    EXPECT_FALSE (mixState().gSoloRestart);
    EXPECT_EQ (actions.repaints, 0);

    EXPECT_TRUE (keyboard.keyPressed (ctrl ('m')));
    EXPECT_EQ (actions.calls, juce::StringArray ("score marks on"));
    EXPECT_TRUE (keyboardState().gScoreMarkMode);

    // The text is read before the log is shut down.
    const auto logText = PlayerLog::get()->getLogFile().loadFileAsString();
    PlayerLog::shutdown();
    EXPECT_EQ (juce::StringArray::fromLines (logText).indexOf ("keyPressed ignored") >= 0, true) << logText;
}

TEST_F (KeyboardControlTest, CtrlNTogglesTheSoloRestartAndCtrlMTheScoreMarks)
{
    // Ctrl+N flips the solo restart flag in the mix state on each press, without recording a call.
    keyboard.keyPressed (ctrl ('n'));
    EXPECT_TRUE (mixState().gSoloRestart);
    keyboard.keyPressed (ctrl ('n'));
    EXPECT_FALSE (mixState().gSoloRestart);

    keyboard.keyPressed (ctrl ('m'));
    keyboard.keyPressed (ctrl ('m'));
    // Ctrl+M alternates on and off, and the mode flag follows, so two presses leave it off.
    EXPECT_EQ (actions.calls, juce::StringArray ({ "score marks on", "score marks off" }));
    EXPECT_FALSE (keyboardState().gScoreMarkMode);
}

TEST_F (KeyboardControlTest, KeysThatReachTheCharacterTableRepaintFirst)
{
    keyboard.keyPressed (character ('z'));
    keyboard.keyPressed (character ('1'));
    keyboard.keyPressed (ctrl ('a'));     // decided before the repaint step
    // 'z' and '1' repaint once each; 'z' has no action, so the repaint comes before the key is
    // looked up.
    EXPECT_EQ (actions.repaints, 2);
}
