/*
 * Writes synthetic stems into a temporary folder and checks how click analysis sorts a song's
 * count-in layout from the stems' names, lengths and silent starts. It also checks how unreadable
 * or missing files count and how far the silence test reads. A second part checks the import
 * folder helpers that read the count-in length file and find the marker MIDI file.
 */
#include "../engine/StemFixtures.h"
#include "import/ClickAnalysis.h"
#include "import/ImportFolder.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    // A low sample rate keeps the written WAV files small; every stem and every seconds-to-samples
    // conversion below uses it.
    constexpr int rate = 8000;

    /** A click stem: silent for silentSeconds, then a tone. */
    juce::AudioBuffer<float> clickStem (double seconds, double silentSeconds)
    {
        // For example, 3.0 s of silence at 8000 Hz gives 24000 silent samples per channel.
        const int silent = (int) (silentSeconds * rate);
        return makeSignal (2, (int) (seconds * rate), [silent] (int, int i) {
            return i < silent ? 0.0f : (float) (0.5 * std::sin (i * 0.3));
        });
    }

    class ClickAnalysisTest : public ::testing::Test
    {
    protected:
        juce::String write (const juce::String& name, const juce::AudioBuffer<float>& signal)
        {
            auto file = folder.child (name);
            // The file is written at the shared rate, so its length read back matches the seconds
            // the stem was built with.
            writeWav (file, signal, { 16, false, rate });
            return file.getFullPathName();
        }

        TempFolder folder;
    };
}

TEST_F (ClickAnalysisTest, ClassifiesTheCountInLayouts)
{
    const auto countIn = write ("01 INT CLK.wav", clickStem (4, 0));
    const auto equalClick = write ("10 CLICK.wav", clickStem (4.5, 0));
    const auto silentStart = write ("11 click quiet.wav", clickStem (20, 3.0));
    const auto loudStart = write ("12 click loud.wav", clickStem (20, 2.0));
    const auto bass = write ("02 Bass.wav", clickStem (20, 0));

    // The expectations show that the names pick the roles: INT CLK is the count-in, CLICK the
    // click, Bass neither. Here a 4 s count-in beside a 4.5 s click counts as equal length.
    EXPECT_EQ (ClickAnalysis::getSongType ({ countIn, bass, equalClick }), ClickAnalysis::countInAsLongAsClick);
    // A click silent for its first 3 s counts as silent during the count-in, while one silent for
    // only 2 s plays during it.
    EXPECT_EQ (ClickAnalysis::getSongType ({ countIn, silentStart }), ClickAnalysis::clickSilentDuringCountIn);
    EXPECT_EQ (ClickAnalysis::getSongType ({ countIn, loudStart }), ClickAnalysis::clickPlaysDuringCountIn);
    // A count-in with no click gives no layout, and the next case, a click with no count-in, gives
    // none either.
    EXPECT_EQ (ClickAnalysis::getSongType ({ countIn, bass }), ClickAnalysis::noCountInOrClick);
    EXPECT_EQ (ClickAnalysis::getSongType ({ bass, equalClick }), ClickAnalysis::noCountInOrClick);
}

TEST_F (ClickAnalysisTest, AFileIsNeverBothCountInAndClick)
{
    // The name matches both roles. Alone it gives no layout, and beside a separate CLICK file it
    // serves only as the count-in.
    const auto both = write ("Countin Click.wav", clickStem (4, 0));
    EXPECT_EQ (ClickAnalysis::getSongType ({ both }), ClickAnalysis::noCountInOrClick);

    const auto click = write ("20 CLICK.wav", clickStem (30, 0));
    EXPECT_EQ (ClickAnalysis::getSongType ({ both, click }), ClickAnalysis::clickPlaysDuringCountIn);
}

TEST_F (ClickAnalysisTest, UnreadableStemsCountAsMissing)
{
    // A text body instead of real audio, so reading it fails and the stem counts as absent.
    folder.child ("01 INT CLK.wav").replaceWithText ("RIFF....WAVE");
    const auto click = write ("10 CLICK.wav", clickStem (4, 0));
    EXPECT_EQ (ClickAnalysis::getSongType ({ folder.child ("01 INT CLK.wav").getFullPathName(), click }),
               ClickAnalysis::noCountInOrClick);
    // An unreadable file is reported as not silent.
    EXPECT_FALSE (ClickAnalysis::isClickSilent (folder.child ("01 INT CLK.wav"), 1.0));
    EXPECT_FALSE (ClickAnalysis::getWavLength (folder.child ("missing.wav")).has_value());
}

TEST_F (ClickAnalysisTest, SilenceTestReadsOnlyTheAskedStartAndTreatsThePastEndAsSilent)
{
    const auto quiet = folder.child ("q.wav");
    writeWav (quiet, clickStem (10, 5.0), { 16, false, rate });
    // The tone starts at 5 s, so checking the first 4.9 s finds silence and checking 5.1 s reaches
    // the tone.
    EXPECT_TRUE (ClickAnalysis::isClickSilent (quiet, 4.9));
    EXPECT_FALSE (ClickAnalysis::isClickSilent (quiet, 5.1));
    EXPECT_TRUE (ClickAnalysis::isClickSilent (quiet, 0));

    const auto shortSilent = folder.child ("s.wav");
    // A one-second stem at a constant low level of 0.005; asking about 60 s reaches far past its
    // end, and the part past the end counts as silent.
    writeWav (shortSilent, makeSignal (1, rate, [] (int, int) { return 0.005f; }), { 16, false, rate });
    EXPECT_TRUE (ClickAnalysis::isClickSilent (shortSilent, 60));
}

TEST (ImportFolder, CountInLengthMustBeAFiniteNumberOfZeroOrMore)
{
    TempFolder folder;
    juce::String problem;
    // With no cilen.txt there is no value and no problem text, so a missing file is not an error.
    EXPECT_FALSE (ImportFolder::readCountInLength (folder.path(), problem).has_value());
    EXPECT_TRUE (problem.isEmpty());

    // Only the first line counts and spaces around it are allowed. Negative, non-finite,
    // overflowing (1e999), empty or unit-suffixed texts are refused.
    const struct { const char* text; std::optional<double> expected; } cases[] {
        { "4.25\nignored", 4.25 }, { " 0 \n", 0.0 }, { "-1", std::nullopt }, { "nan", std::nullopt },
        { "inf", std::nullopt }, { "1e999", std::nullopt }, { "four", std::nullopt }, { "", std::nullopt }, { "3 s", std::nullopt },
    };
    for (auto& c : cases)
    {
        folder.child ("cilen.txt").replaceWithText (c.text);
        const auto value = ImportFolder::readCountInLength (folder.path(), problem);
        EXPECT_EQ (value, c.expected) << c.text;
        // A problem text is present exactly when no value comes back.
        EXPECT_EQ (problem.isEmpty(), c.expected.has_value()) << c.text;
    }
}

TEST (ImportFolder, MarkerFileIsTheFirstMidiFileInPathOrder)
{
    TempFolder folder;
    EXPECT_EQ (ImportFolder::findMarkerFile (folder.path()), juce::File());
    folder.child ("sub").createDirectory();
    folder.child ("sub/a.mid").replaceWithText ("x");
    folder.child ("b.mid").replaceWithText ("x");
    folder.child ("a.txt").replaceWithText ("x");
    // b.mid at the top sorts before sub/a.mid by path, and the .txt file is never a candidate.
    EXPECT_EQ (ImportFolder::findMarkerFile (folder.path()), folder.child ("b.mid"));
}
