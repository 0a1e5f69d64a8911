/*
 * Exercises the stem strip area and the master mix controls through the GUI. The covered behaviour
 * is strip creation and hiding, name labels, the solo look, output button labels, level sliders,
 * meters, master mute and key handling. PlayerPanel assembles a StemListTable, MasterMixControls
 * and KeyboardControlActions as a main window would, and routes each key press from its peer
 * through a KeyboardControl into those actions. StemStripsTest builds on MixerFixture and resets
 * the keyboard state before and after every test. It puts the panel on the desktop only when a key
 * is first sent. Clicks made with triggerClick take effect through the message loop, so tests pump
 * it with pumpUntil before reading the mixer state.
 */
#include "mixer/MasterMixControls.h"
#include "mixer/MixerFixture.h"
#include "mixer/StemListTable.h"
#include "player/ColourSelectorWindowControl.h"
#include "control/KeyboardControlActions.h"
#include "player/PlayerController.h"
#include "base/AppShellState.h"
#include "../ui/ImageProbe.h"

namespace
{
    // Runs the message loop in 5 ms slices, at most 200 times (about one second), and stops early
    // once the condition holds. It returns the condition's final value, so a caller can assert on
    // it and see a timeout as a failure.
    bool pumpUntil (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 200 && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    // Transport host that discards every message, so nothing is shown while the tests run.
    struct NoHost : TransportHost
    {
        void showMessage (const juce::String&, const juce::String&) override {}
    };

    /** Stands in for the main component: owns the stem area and master controls and
        forwards its keys as the main component does. */
    struct PlayerPanel : juce::Component, juce::KeyListener, KeyboardControlActions::Window
    {
        // Members are built in declaration order. movieContainer therefore exists before
        // floatingVideo is handed it, and actions exists before keyboard wraps it. Reordering the
        // fields would pass references to objects not yet built.
        PlayerPanel (QuickTimeMovieComponent& qt, StemMixer& mixer, PlayerController& controller)
            : stems (mixer), master (mixer),
              floatingVideo (*this, movieContainer),
              actions (controller, qt, mixer, floatingVideo, *this)
        {
            addAndMakeVisible (stems);
            addAndMakeVisible (*master.masterMuteButton);
            addAndMakeVisible (master.volumeSlider);
            // Focus plus a key listener on itself let a key handed to the peer by sendKey arrive
            // at keyPressed.
            setWantsKeyboardFocus (true);
            addKeyListener (this);
        }

        void resized() override
        {
            // The strips fill everything below a 60-pixel band that holds the master mute button
            // and volume slider. Tests that size the panel add 60 pixels for this band.
            stems.setBounds (0, 60, getWidth(), getHeight() - 60);
            master.masterMuteButton->setBounds (0, 0, 44, 44);
            master.volumeSlider.setBounds (50, 0, 180, 40);
        }

        using juce::Component::keyPressed;
        // Every key goes to KeyboardControl, and its result is what sendKey reports; the using
        // declaration keeps Component's own keyPressed overload visible.
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return keyboard.keyPressed (key); }

        // Lets a test decide what the actions see as the section grid's visibility.
        bool isSectionGridVisible() override { return gridVisible; }
        void repaintMain() override { repaint(); }
        // Window callbacks these tests do not observe do nothing; only master mute is wired to a
        // real button, so the 'm' key can be checked on it.
        void clickPlayButton() override {}
        void clickStopButton() override {}
        void clickPreviousSongButton() override {}
        void clickNextSongButton() override {}
        void clickMasterMuteButton() override { master.masterMuteButton->triggerClick(); }
        void copyScorePosition() override {}
        void showScoreMarkControls (bool) override {}
        void showScorePositionControls() override {}
        bool arePlayerViewControlsShown() override { return true; }
        void showPlayerViewControls() override {}
        void sectionsToTimeBarAndReselectRow() override {}
        void refillScoreImageChooser (bool) override {}
        void runShowSet1() override {}

        bool gridVisible = false;
        StemListTable stems;
        MasterMixControls master;
        juce::Component movieContainer;
        ColourSelectorWindowControl floatingVideo;
        KeyboardControlActions actions;
        KeyboardControl keyboard { actions };
    };

    struct StemStripsTest : MixerFixture
    {
        void SetUp() override
        {
            MixerFixture::SetUp();
            // Clears keyboard modes such as score mark mode, which Ctrl-M sets, so one test cannot
            // leak them into the next.
            keyboardState().reset();
            panel.setSize (900, 600);
            panel.stems.setStemCount (numStems);
        }

        void TearDown() override
        {
            // Drops the peer that sendKey may have created before the mixer fixture tears down.
            panel.removeFromDesktop();
            keyboardState().reset();
            MixerFixture::TearDown();
        }

        // On first use it puts the panel on the desktop, shows it and gives it focus so a peer
        // exists. The key then goes to the peer, which dispatches it to the focused component. The
        // return value says whether a listener consumed the key.
        bool sendKey (const juce::KeyPress& key)
        {
            if (! panel.isOnDesktop())
            {
                panel.addToDesktop (0);
                panel.setVisible (true);
                panel.grabKeyboardFocus();
            }
            return panel.getPeer()->handleKeyPress (key);
        }

        // Strip numbers are 1-based: strip 1 is trackComp[0].
        TrackControlComp& strip (int stem) { return *panel.stems.getModel().trackComp[stem - 1]; }

        NoHost host;
        SectionModelData sections;
        // Declared after host and sections, and before panel, because each is constructed from the
        // members above it.
        PlayerController controller { qt, sections, host };
        PlayerPanel panel { qt, mixer, controller };
    };
}

TEST_F (StemStripsTest, TheAreaMakesStripsOnceAndScrollsForMoreThanFourteen)
{
    auto& model = panel.stems.getModel();
    const int areaHeight = panel.stems.getViewport().getHeight();
    // The content height is a fixed multiple of the viewport height for the fixture's stem count.
    EXPECT_EQ (model.getHeight(), (int) (areaHeight * 1.1818182));

    // Asking for 16 stems makes 16 strips, all visible, and makes the content taller by a larger
    // factor.
    panel.stems.setStemCount (16);
    EXPECT_EQ (model.trackComp.size(), 16);
    EXPECT_EQ (model.getHeight(), (int) (areaHeight * 3.7792208));
    EXPECT_TRUE (model.trackComp[15]->isVisible());
    EXPECT_EQ (model.trackComp[14]->trackNameLabel.getText(), "??");

    auto* first = model.trackComp[0];
    // Shrinking to 3 keeps all 16 strip objects, including the same first pointer, and only hides
    // those past the count; the content height returns to its first value.
    panel.stems.setStemCount (3);
    EXPECT_EQ (model.trackComp.size(), 16);
    EXPECT_EQ (model.trackComp[0], first);
    EXPECT_TRUE (model.trackComp[2]->isVisible());
    EXPECT_FALSE (model.trackComp[3]->isVisible());
    EXPECT_EQ (model.getHeight(), (int) (areaHeight * 1.1818182));
}

TEST_F (StemStripsTest, StripsShowTheSongsStemNames)
{
    // The mixer's stem-name index is one below the strip number: name 1 is shown on strip 2, while
    // strip 1 keeps its own label.
    mixer.setStemStripName (1, "Lead vox");
    EXPECT_EQ (strip (2).trackNameLabel.getText(), "Lead vox");
    EXPECT_EQ (strip (1).trackNameLabel.getText(), "INT CLK");
}

TEST_F (StemStripsTest, SoloClickShowsTheSoloLookAndSilencesTheOthers)
{
    strip (2).soloButton->triggerClick();
    // The click takes effect through the message loop, so the test waits until the engine's solo
    // value for strip 2 is set.
    ASSERT_TRUE (pumpUntil ([] { return mixState().soloVals[2] == 1; }));
    EXPECT_TRUE (strip (2).soloButton->getToggleState());
    EXPECT_FALSE (strip (2).muteButton->getToggleState());
    EXPECT_EQ (audibleStems(), (std::vector<int> { 2 }));

    auto& s = strip (2);
    // Pixel (1, 1) lies just inside the strip and shows its background: the soloed strip uses
    // soloedBackground and an unsoloed one does not.
    const auto image = s.createComponentSnapshot (s.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (1, 1), TrackControlComp::soloedBackground);
    EXPECT_NE (strip (1).createComponentSnapshot (strip (1).getLocalBounds(), true, 1.0f).getPixelAt (1, 1),
               TrackControlComp::soloedBackground);
}

// The output button is where a musician reads a stem's routing: its label must be drawn whole, not
// cut to "...", in the Band view's two columns of strips, in the design-size window and in the 800 x 531 one.
TEST_F (StemStripsTest, TheOutputButtonShowsItsWholeLabelAtBothWindowSizes)
{
    // Eight device output pairs and two columns of strips, as in the Band view.
    mixer.setDeviceOutputPairs (8);
    panel.stems.setNumColumns (2);
    const std::pair<OutputPairs, const char*> routings[] = {
        { OutputPairs::main(), "Main" }, { OutputPairs::both(), "Both" }, { OutputPairs::none(), "Off" },
        { OutputPairs::main() | OutputPairs::single (3), "1/2+5/6" },
    };
    // Each panel size includes the 60-pixel master band, so the stem area is 1010 x 470 or 697 x
    // 324.
    for (const auto area : { juce::Point<int> (1010, 470 + 60), juce::Point<int> (697, 324 + 60) })
        for (const auto& [pairs, label] : routings)
        {
            // Resizing inside the inner loop lays the strips out again before the button's width
            // is read.
            panel.setSize (area.x, area.y);
            mixer.setOutputs (1, pairs);
            auto& button = strip (1).outputButton;
            ASSERT_EQ (button.getButtonText(), label);

            // Laid out as the framework's text buttons lay out their text: the button's font, inset at both ends.
            const auto font = button.getLookAndFeel().getTextButtonFont (button, button.getHeight());
            // These three values follow the framework's text button drawing. For a button 24
            // pixels high and 60 wide whose font is 15 high: fontHeight is 9, indent is min(9, 2 +
            // 24 / 4) = 8, and textHeight is 24 - 2 * min(4, 7) = 16.
            const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
            const int indent = juce::jmin (fontHeight, 2 + juce::jmin (button.getHeight(), button.getWidth()) / 4);
            const int textHeight = button.getHeight() - 2 * juce::jmin (4, button.proportionOfHeight (0.3f));
            juce::GlyphArrangement glyphs;
            // Fits the label into the text area on at most two lines. Text that will not fit is
            // squashed or cut, so the glyphs left show what would be drawn.
            glyphs.addFittedText (font, label, 0.0f, 0.0f, (float) (button.getWidth() - 2 * indent), (float) textHeight,
                                  juce::Justification::centred, 2);
            juce::String drawn;
            for (const auto& glyph : glyphs)
                drawn << juce::String::charToString (glyph.getCharacter());
            // Spaces are removed so that only the drawn characters are compared with the label.
            EXPECT_EQ (drawn.removeCharacters (" "), juce::String (label))
                << "at " << area.x << " x " << area.y << ", a button " << button.getWidth() << " wide";
        }
}

TEST_F (StemStripsTest, LevelSlidersDriveTheEngineAndMinusStepsThem)
{
    // Left at 1.0 and right at 0.0 reach the engine as volume 256 and balance -128, and the
    // combined volume slider shows 256.
    strip (1).trackLeftVolSlider.setValue (1.0, juce::sendNotificationSync);
    strip (1).trackRightVolSlider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (1).volume, 256);
    EXPECT_EQ (movieEngine().gDestMovie->getTrackSettings (1).balance, -128);
    EXPECT_DOUBLE_EQ (strip (1).trackVolSlider.getValue(), 256.0);

    // The minus button lowers the left level from 1.0 to 0.9 and leaves the right at 0.0; the wait
    // is for the click to arrive.
    strip (1).volumeMinusButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return strip (1).trackLeftVolSlider.getValue() < 0.95; }));
    EXPECT_NEAR (strip (1).trackLeftVolSlider.getValue(), 0.9, 1e-9);
    EXPECT_DOUBLE_EQ (strip (1).trackRightVolSlider.getValue(), 0.0);
}

TEST_F (StemStripsTest, MeterDotsFollowTheLevel)
{
    // Stem 2 is muted before playing so that its meter must stay dark while stem 1 sounds.
    mixer.toggleMute (2);
    playFromStart();
    render (0.2);
    qt.enableTrackLevelMetering();
    mixer.updateMeters();
    // The strip shows exactly the dot count the mixer derives from its meter level.
    EXPECT_EQ (strip (1).getLitDots(), StemMixer::litDots (mixer.getStrip (1).meter));
    EXPECT_GE (strip (1).getLitDots(), 7);
    EXPECT_EQ (strip (2).getLitDots(), 0);
}

TEST_F (StemStripsTest, StripMuteUnderMasterMuteTurnsTheMasterButtonOff)
{
    // Master mute also sets each strip's mute toggle, as strip 3 shows.
    panel.master.masterMuteButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return mixer.isMasterMuted(); }));
    EXPECT_TRUE (strip (3).muteButton->getToggleState());

    // Clicking one strip's mute while master mute is on releases master mute and leaves only that
    // strip muted, in the buttons and in the engine.
    strip (3).muteButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([this] { return ! mixer.isMasterMuted(); }));
    EXPECT_FALSE (panel.master.masterMuteButton->getToggleState());
    EXPECT_TRUE (strip (3).muteButton->getToggleState());
    EXPECT_FALSE (strip (1).muteButton->getToggleState());
    EXPECT_EQ (flags (mixState().muteVals), (std::vector<int> { 0, 0, 1, 0, 0 }));
}

TEST_F (StemStripsTest, KeysReachTheStripsThroughTheWindow)
{
    // Key '1' solos strip 2, the same one-below offset as the stem names.
    EXPECT_TRUE (sendKey (juce::KeyPress ('1', {}, '1')));
    EXPECT_EQ (mixState().soloVals[2], 1);
    EXPECT_TRUE (strip (2).soloButton->getToggleState());

    // The master volume starts at 0.95, and 'd' takes it to 1.0.
    mixer.setMasterVolume (0.95);
    EXPECT_TRUE (sendKey (juce::KeyPress ('d', {}, 'd')));
    EXPECT_DOUBLE_EQ (panel.master.volumeSlider.getValue(), 1.0);

    // 'm' reaches clickMasterMuteButton, which clicks the real button, so the mute lands through
    // the message loop.
    EXPECT_TRUE (sendKey (juce::KeyPress ('m', {}, 'm')));
    ASSERT_TRUE (pumpUntil ([this] { return mixer.isMasterMuted(); }));
    EXPECT_TRUE (panel.master.masterMuteButton->getToggleState());
}

TEST_F (StemStripsTest, WhileTheGridShowsKeysAreSwallowedButCtrlMActs)
{
    // With the grid shown, '1' is consumed but solos nothing, while Ctrl-M, whose text character
    // is 0, still turns on score mark mode.
    panel.gridVisible = true;
    EXPECT_TRUE (sendKey (juce::KeyPress ('1', {}, '1')));
    EXPECT_EQ (mixState().soloVals[2], 0);
    EXPECT_TRUE (sendKey (juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE (keyboardState().gScoreMarkMode);
}

TEST_F (StemStripsTest, ExclamationMarkFloatsTheMovieContainerBesideTheMainComponent)
{
    // The panel position fixes where the floating window must appear: 500 pixels right of and
    // below the panel's corner, 300 x 200 in size.
    panel.setTopLeftPosition (20, 30);
    std::vector<bool> buttonsShown;
    panel.floatingVideo.onVideoButtonsShown = [&] (bool shown) { buttonsShown.push_back (shown); };

    // These video keys take effect yet report themselves not consumed, so sendKey returns false
    // throughout.
    EXPECT_FALSE (sendKey (juce::KeyPress ('!', {}, '!')));
    auto* window = panel.floatingVideo.getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (appShell().gFloatingVideo);
    EXPECT_EQ (appShell().floatingVideoWindow.getComponent(), window);
    EXPECT_EQ (window->getName(), "Document Window");
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (panel.getX() + 500, panel.getY() + 500, 300, 200));
    EXPECT_EQ (window->getContentComponent(), &panel.movieContainer);
    EXPECT_TRUE (window->isVisible());

    // ';' hides the window and ':' shows it again; '{' and ']' set its placement code to 3 and 2.
    EXPECT_FALSE (sendKey (juce::KeyPress (';', {}, ';')));
    EXPECT_FALSE (window->isVisible());
    EXPECT_FALSE (sendKey (juce::KeyPress (':', {}, ':')));
    EXPECT_TRUE (window->isVisible());
    EXPECT_FALSE (sendKey (juce::KeyPress ('{', {}, '{')));
    EXPECT_EQ (window->placementCode, 3);
    EXPECT_FALSE (sendKey (juce::KeyPress (']', {}, ']')));
    EXPECT_EQ (window->placementCode, 2);

    // A second '!' ends floating but keeps the window object, leaves the movie container zero
    // wide, and reports the video buttons shown and then hidden.
    EXPECT_FALSE (sendKey (juce::KeyPress ('!', {}, '!')));
    EXPECT_FALSE (appShell().gFloatingVideo);
    EXPECT_EQ (panel.floatingVideo.getWindow(), window);     // kept for the next time
    EXPECT_EQ (panel.movieContainer.getWidth(), 0);
    EXPECT_EQ (buttonsShown, (std::vector<bool> { true, false }));
}
