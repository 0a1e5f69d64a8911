/*
 * Tests the time bar in two parts. TimeBarDrawing paints the slider background of
 * MyTimeSliderLookAndFeel into a 400 x 40 image over three sections of a 200-second song, then
 * reads pixels to check box placement, outlines and the skin colour of each section state. Drawing
 * also updates the player state's current section index, so tests check that too. TimeBarClicks
 * wires a MyTimeSlider, PlayerHost, SectionGridComponent and PlayerController together over a song
 * held in memory. It feeds synthetic mouse presses and checks the chosen section, the cued
 * position and the score-follow calls. Both fixtures reset the shared global state in SetUp and
 * TearDown.
 */
#include <gtest/gtest.h>
#include "app/PlayerHost.h"
#include "player/MovieEngineState.h"
#include "player/PlayerState.h"
#include "player/QuickTimeMovieComponent.h"
#include "player/SectionGridComponent.h"
#include "support/SyntheticSong.h"
#include "ui/SkinColours.h"

namespace
{
    constexpr int barWidth = 400;
    constexpr int barHeight = 40;
    constexpr int sampleRow = barHeight - 17;   // inside every box, below the names

    // Distinct colours, so each pixel tells which rule painted it.
    const char* skin = "gCol22=ff00c000;gCol23=ff300000;gCol25=ff0000c0;gCol26=ff600000;gCol27=ff900000;"
                       "gCol28=ffc0c000;gCol29=ffc000c0;gCol30=ff00c0c0;gCol31=ffff8000;gCol32=ff8000ff;"
                       "gCol33=ff000000;gCol34=ffffffff;gCol18=ff202020;gCol19=ff404040;";

    /** The black outline colour, give or take the smoothing where strokes overlap. */
    bool isOutline (juce::Colour pixel)
    {
        // Full alpha with brightness under 0.05 accepts black and the near-black that smoothing
        // leaves where strokes overlap.
        return pixel.getAlpha() == 255 && pixel.getBrightness() < 0.05f;
    }

    struct Box { int left, width; };
    // At 400 pixels for 200 seconds, each second is 2 pixels: sections 0-50, 50-120 and 120-200 s
    // become boxes 0-100, 100-240 and 240-400.
    const Box boxes[] { { 0, 100 }, { 100, 140 }, { 240, 160 } };

    struct TimeBarDrawing : ::testing::Test
    {
        MyTimeSliderLookAndFeel look;
        juce::Slider slider;

        void SetUp() override
        {
            playerState().reset();
            // Loads the skin so that gCol returns these colours for the slots the drawing uses.
            SkinColours::parseGraphicsProps (skin);
            look.songLen = 200.0f;
            // Section starts, ends and names, and a section count of 3.
            look.setMetaData ({ 0.0f, 50.0f, 120.0f }, { 50.0f, 120.0f, 200.0f }, { "Intro", "Verse", "Chorus" }, 3);
        }

        void TearDown() override
        {
            SkinColours::reset();
            playerState().reset();
        }

        // The position is set before painting because the drawing picks the current section from
        // it. The image starts fully transparent, so any pixel left unpainted has alpha 0.
        juce::Image draw (double position)
        {
            look.setPos (position);
            juce::Image image (juce::Image::ARGB, barWidth, barHeight, true);
            juce::Graphics g (image);
            look.drawLinearSliderBackground (g, 0, 0, barWidth, barHeight, 0.0f, 0.0f, (float) barWidth,
                                             juce::Slider::LinearHorizontal, slider);
            return image;
        }

        static juce::Colour fillOf (const juce::Image& image, int box)
        {
            // Samples the middle of a box on the row below the names.
            return image.getPixelAt (boxes[box].left + boxes[box].width / 2, sampleRow);
        }
    };
}

TEST_F (TimeBarDrawing, BoxesSitWhereTheirSectionsAreOnTheBar)
{
    const auto image = draw (60.0);
    for (int i = 0; i < 3; ++i)
    {
        const auto fill = fillOf (image, i);
        const int left = boxes[i].left, right = boxes[i].left + boxes[i].width;
        // The fill runs from just inside the left outline to just inside the right one.
        EXPECT_EQ (image.getPixelAt (left + 2, sampleRow), fill) << "box " << i;
        // The right-hand check sits one pixel further in than the left-hand one because the
        // outline straddles each edge.
        EXPECT_EQ (image.getPixelAt (right - 3, sampleRow), fill) << "box " << i;
        if (i > 0)
        {
            // Three pixels left of a later box lies in the previous box, whose fill differs from
            // this box's fill at position 60.
            EXPECT_NE (image.getPixelAt (left - 3, sampleRow), fill) << "box " << i;
        }
        // The 2-pixel outline straddles each box edge.
        EXPECT_TRUE (isOutline (image.getPixelAt (left, sampleRow))) << "box " << i;
    }
    EXPECT_TRUE (isOutline (image.getPixelAt (barWidth - 1, sampleRow)));
    // Box height is the bar height less 14, starting one pixel down.
    EXPECT_TRUE (isOutline (image.getPixelAt (50, barHeight - 14)));
    EXPECT_EQ (image.getPixelAt (50, barHeight - 10).getAlpha(), 0);
}

TEST_F (TimeBarDrawing, TheBoxWithThePositionIsTheCurrentSection)
{
    const auto image = draw (60.0);
    // At 60 s, inside 50-120, box 1 takes the current colour and the other boxes the plain one,
    // and the current index becomes 1.
    EXPECT_EQ (fillOf (image, 0), gCol (25));
    EXPECT_EQ (fillOf (image, 1), gCol (22));
    EXPECT_EQ (fillOf (image, 2), gCol (25));
    EXPECT_EQ (playerState().gCurSectionIndex, 1);

    EXPECT_EQ (fillOf (draw (130.0), 2), gCol (22));
    EXPECT_EQ (playerState().gCurSectionIndex, 2);
}

TEST_F (TimeBarDrawing, APositionOutsideEverySectionKeepsTheCurrentIndex)
{
    // The first draw sets the index to 1; 250 s lies in no section, so the index stays 1 and no
    // box is painted as current.
    draw (60.0);
    const auto image = draw (250.0);
    EXPECT_EQ (playerState().gCurSectionIndex, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (fillOf (image, i), gCol (25)) << i;
}

TEST_F (TimeBarDrawing, JumpTargetColourFollowsItsSelectionState)
{
    auto& s = playerState();
    s.gJumpToSectionIndex = 2;

    struct Case { bool duringTimer, highlighted; int colour; };
    // Jump target colours: during the timer without highlight it is 31; highlighted it is 30
    // whether or not the timer runs; with neither it is 32.
    const Case cases[] { { true, false, 31 }, { false, true, 30 }, { true, true, 30 }, { false, false, 32 } };
    for (const auto& c : cases)
    {
        s.gDuringTimerPeriod = c.duringTimer;
        s.gHighlightToSection = c.highlighted;
        const auto image = draw (60.0);
        EXPECT_EQ (fillOf (image, 2), gCol (c.colour)) << c.duringTimer << c.highlighted;
        EXPECT_EQ (fillOf (image, 1), gCol (22));
    }
}

TEST_F (TimeBarDrawing, ATargetThatIsTheCurrentSectionShowsAsCurrent)
{
    auto& s = playerState();
    s.gJumpToSectionIndex = 1;
    s.gDuringTimerPeriod = true;
    // When the jump target is the current section, the current colour wins.
    EXPECT_EQ (fillOf (draw (60.0), 1), gCol (22));
}

TEST_F (TimeBarDrawing, LoopedSectionColours)
{
    auto& s = playerState();
    s.gLoopSectionIndex = 1;
    s.gLoopThisSection = true;
    // A looped section that is also current, with loop-this-section set, takes colour 28.
    EXPECT_EQ (fillOf (draw (60.0), 1), gCol (28));

    s.gLoopThisSection = false;
    // With loop-this-section off and the position moved to 130 s, the looped box takes 29 while
    // the new current box takes 22.
    const auto image = draw (130.0);
    EXPECT_EQ (fillOf (image, 1), gCol (29));
    EXPECT_EQ (fillOf (image, 2), gCol (22));
}

TEST_F (TimeBarDrawing, WithoutSectionsTheEmptyBarIs26PixelsHigh)
{
    // A count of -1 with empty arrays draws a bare bar 26 pixels high: one colour near the top,
    // another at row 25, transparent from row 27.
    look.setMetaData ({}, {}, {}, -1);
    const auto image = draw (0.0);
    EXPECT_EQ (image.getPixelAt (200, 12), gCol (18));
    EXPECT_EQ (image.getPixelAt (200, 25), gCol (19));
    EXPECT_EQ (image.getPixelAt (200, 27).getAlpha(), 0);
    // The old sections were kept, only hidden.
    EXPECT_EQ (look.startTimeSl.size(), 3);
}

TEST_F (TimeBarDrawing, ASongLengthOfZeroDrawsAgainst200Seconds)
{
    // A zero length is replaced by 200 and stored back, so the boxes fall where they do for a
    // 200-second song.
    look.songLen = 0.0f;
    const auto image = draw (60.0);
    EXPECT_EQ (look.songLen, 200.0f);
    EXPECT_EQ (image.getPixelAt (102, sampleRow), fillOf (image, 1));
}

//==============================================================================
namespace
{
    // Grid host that always reports a song loaded, returns empty song fields and ignores every
    // other call.
    struct NoFields : SectionGridHost
    {
        bool checkSongLoaded() override { return true; }
        SongDataFields getSongDataFields() override { return {}; }
        void setLoopSection (int) override {}
        void setTimeBarSections (const juce::Array<float>&, const juce::Array<float>&, const juce::StringArray&, int) override {}
        void moveToSongStart() override {}
        void refreshSongTable() override {}
    };

    /** The time bar wired to the player as the main window wires it, over a 200-second song in memory. */
    struct TimeBarClicks : ::testing::Test, juce::Slider::Listener
    {
        // A 4000 Hz rate keeps the 200-second two-channel song at 800,000 frames per channel.
        static constexpr double rate = 4000.0;
        std::shared_ptr<MemoryMediaSource> song = std::make_shared<MemoryMediaSource> (
            rate, std::vector<MemoryMediaSource::Track> { { "stem", SyntheticSong::constant (2, (int) (200 * rate), 0.1f) } });
        // Whatever file is opened, the loader returns this same song.
        QuickTimeMovieComponent qt { [this] (const juce::File&, juce::String&) -> std::shared_ptr<const MediaSource> { return song; },
                                     nullptr };
        MyTimeSliderLookAndFeel look;
        MyTimeSlider timeBar;
        juce::Label position, remaining;
        juce::TextButton play, repeat;
        bool mayPlay = true;
        juce::File shownMovie;
        std::vector<int> scoreFollowed;   // sections the score was asked to show
        std::unique_ptr<PlayerHost> host;
        NoFields noFields;
        std::unique_ptr<SectionGridComponent> grid;
        std::unique_ptr<PlayerController> controller;

        void SetUp() override
        {
            movieEngine().reset();
            playerState().reset();
            PlayerHost::Calls calls;
            calls.mayPlayCurrentSong = [this] { return mayPlay; };
            calls.showMovieFile = [this] (const juce::File& f) { shownMovie = f; };
            calls.scoreFollowTimeBar = [this] (int section) { scoreFollowed.push_back (section); };
            // Creation order follows each object's needs. The host takes the controls, the grid
            // takes the host stub and qt, and the controller takes the grid's model and the host.
            // connect then ties the host to both.
            host = std::make_unique<PlayerHost> (qt, PlayerHost::Controls { timeBar, look, position, remaining, play, repeat },
                                                 std::move (calls));
            grid = std::make_unique<SectionGridComponent> (noFields, &qt);
            controller = std::make_unique<PlayerController> (qt, grid->getModel(), *host);
            host->connect (*controller, *grid);
            timeBar.setLookAndFeel (&look);
            // Listening to the bar, as the main window does, turns each value change into a
            // timeBarMoved call.
            timeBar.addListener (this);
            timeBar.setBounds (0, 0, 420, 40);

            auto& model = grid->getModel();
            model.appendSection (0, 50, "Intro");
            model.appendSection (50, 120, "Verse");
            model.appendSection (120, 200, "Chorus");
            // Sections match the drawing tests: 0-50, 50-120 and 120-200 s.
            model.maxIndex = 3;
        }

        void TearDown() override
        {
            // Listener and look-and-feel are detached, then controller and grid are released in
            // the reverse of their creation before the movie is closed.
            timeBar.removeListener (this);
            timeBar.setLookAndFeel (nullptr);
            controller.reset();
            grid.reset();
            qt.closeMovie();
            qt.stopUsingSegMovie();
            movieEngine().reset();
            playerState().reset();
        }

        void sliderValueChanged (juce::Slider*) override { host->timeBarMoved(); }

        void loadSong()
        {
            // An ASSERT inside a void helper only leaves the helper; the calling test goes on
            // running.
            ASSERT_TRUE (host->openMovie (juce::File ("/songs/a.qzm")));
            host->setTimeBarRange (qt.getMovieDuration (0));
        }

        void clickAt (double seconds)
        {
            // The press and release land on the bar at the click's value, half way down its
            // 40-pixel height. The pump then lets posted work run.
            const auto x = (float) timeBar.getPositionOfValue (seconds);
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();
            const juce::MouseEvent press (source, { x, 20.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &timeBar, &timeBar,
                                          now, { x, 20.0f }, now, 1, false);
            timeBar.mouseDown (press);
            timeBar.mouseUp (press);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }
    };
}

TEST_F (TimeBarClicks, AClickChoosesTheSectionUnderTheMouseAndCuesIt)
{
    loadSong();
    clickAt (130.0);
    // 420 pixels over 200 seconds is about 0.48 s per pixel, hence the 0.6 s tolerance.
    EXPECT_NEAR (timeBar.getValue(), 130.0, 0.6);
    EXPECT_EQ (playerState().gToSection, 2);
    // The click at 130 s picks section 2 and cues the engine to that section's start at 120 s.
    EXPECT_NEAR (movieEngine().gApparentPos, 120.0, 0.01);
    EXPECT_EQ (scoreFollowed, std::vector<int> { 2 });   // the score follows the chosen section
}

TEST_F (TimeBarClicks, WithLoopModeOnAClickDoesNothing)
{
    loadSong();
    // In loop mode a click leaves the bar at 0 and chooses no section.
    playerState().gLoopMode = true;
    clickAt (130.0);
    EXPECT_EQ (timeBar.getValue(), 0.0);
    EXPECT_EQ (playerState().gToSection, -1);
}

TEST_F (TimeBarClicks, WithoutASongAClickChoosesNothing)
{
    // The bar gets a range by hand, without opening a song.
    timeBar.setRange (0.0, 200.0, 0.01);
    clickAt (130.0);
    EXPECT_EQ (playerState().gJumpToSectionIndex, -1);
    EXPECT_EQ (playerState().gToSection, -1);
    EXPECT_TRUE (scoreFollowed.empty());
}

TEST_F (TimeBarClicks, AClickInAGapChoosesSectionZero)
{
    loadSong();
    auto& model = grid->getModel();
    // With sections only 10-50 and 50-120 s, a click at 160 s falls in no section and section 0 is
    // chosen.
    model.clearSections();
    model.appendSection (10, 50, "Intro");
    model.appendSection (50, 120, "Verse");
    model.maxIndex = 2;
    clickAt (160.0);
    EXPECT_EQ (playerState().gToSection, 0);
}

TEST_F (TimeBarClicks, ARefusedSongDoesNotPlayAndItsPlayButtonStaysOff)
{
    loadSong();
    // Resetting the current song shows its movie file.
    controller->getTransport().resetCurrentSong();   // as picking the song's set-list row does
    EXPECT_EQ (shownMovie, juce::File ("/songs/a.qzm"));
    // A refused song does not start, and its play button is not toggled on; once allowed, the same
    // click plays it.
    mayPlay = false;
    controller->getTransport().playButtonClicked();
    EXPECT_FALSE (qt.isPlaying());
    EXPECT_FALSE (play.getToggleState());

    mayPlay = true;
    controller->getTransport().playButtonClicked();
    EXPECT_TRUE (qt.isPlaying());
    EXPECT_TRUE (play.getToggleState());
}
