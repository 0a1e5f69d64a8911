/*
 * Tests the embedded button faces. Each listed face must decode to a drawable that paints enough
 * pixels, every state a button needs must have its face, and a state's face must look different
 * from its plain face. apply and makeButton must give buttons their images, even a missing face
 * must leave a named button, and resources are found by file name. Required names are built by
 * crossing base faces with the suffixes of their button kind.
 */
#include <gtest/gtest.h>
#include "ui/ButtonFaces.h"
#include "ui/EmbeddedResource.h"
#include "ImageProbe.h"

namespace
{
    // Push buttons need a plain, an over and a down face.
    const juce::StringArray pushFaces {
        "play", "pause", "stop", "previous", "next", "rate_down", "rate_up", "pitch_down", "pitch_up",
        "volume_down", "volume_up", "clear_setlist", "add_songs", "reset_song", "save_mix", "search",
        "cell_download", "cell_downloading", "cell_ready", "cell_add", "cell_view", "cell_play",
        "cell_pause", "cell_delete", "cell_locked" };

    // Toggle buttons also need the three faces of the on state.
    const juce::StringArray toggleFaces { "repeat", "master_mute", "stem_mute", "stem_solo", "string" };

    // Faces with no states.
    const juce::StringArray singleFaces { "logo_product", "logo_maker", "logo_web", "rate_panel", "pitch_panel" };

    // Crosses face by face: {"play"} with {"", "_over"} gives "play" and then "play_over".
    juce::StringArray withSuffixes (const juce::StringArray& faces, const juce::StringArray& suffixes)
    {
        juce::StringArray names;
        for (const auto& face : faces)
            for (const auto& suffix : suffixes)
                names.add (face + suffix);
        return names;
    }

    // Gives 118 names: 5 single faces, 25 push faces times 3, 5 toggle faces times 6, and 2 arrows
    // times 4.
    juce::StringArray everyRequiredFace()
    {
        juce::StringArray names (singleFaces);
        names.addArray (withSuffixes (pushFaces, { "", "_over", "_down" }));
        names.addArray (withSuffixes (toggleFaces, { "", "_over", "_down", "_on", "_on_over", "_on_down" }));
        names.addArray (withSuffixes ({ "arrow_left", "arrow_right" }, { "", "_over", "_down", "_over_down" }));
        return names;
    }
}

TEST (ButtonFaces, EveryEmbeddedFaceDecodesToAVisibleDrawable)
{
    const auto names = ButtonFaces::allNames();
    ASSERT_FALSE (names.isEmpty());

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        const auto drawable = ButtonFaces::get (name);
        ASSERT_NE (drawable, nullptr);
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty());
        // At 96 by 96 a face must paint more than 300 pixels, so one that decodes but shows next
        // to nothing fails.
        EXPECT_GT (ImageProbe::countVisiblePixels (ImageProbe::render (*drawable, 96, 96)), 300);
    }
}

TEST (ButtonFaces, EveryButtonStateHasItsFace)
{
    const auto embedded = ButtonFaces::allNames();
    for (const auto& name : everyRequiredFace())
        EXPECT_TRUE (embedded.contains (name)) << name;
}

TEST (ButtonFaces, StatesOfAFaceLookDifferent)
{
    const auto names = ButtonFaces::allNames();
    for (const auto& base : names)
    {
        // Only these four suffixes are compared, and only where that face exists.
        for (const juce::String suffix : { "_over", "_down", "_on", "_over_down" })
        {
            if (! names.contains (base + suffix))
                continue;
            SCOPED_TRACE ((base + suffix).toStdString());
            const auto plain = ImageProbe::render (*ButtonFaces::get (base), 40, 40);
            const auto state = ImageProbe::render (*ButtonFaces::get (base + suffix), 40, 40);
            // More than 40 of the 1600 pixels must differ from the plain face.
            EXPECT_GT (ImageProbe::countDifferentPixels (plain, state), 40);
        }
    }
}

TEST (ButtonFaces, LogosCarryTheProductName)
{
    for (const auto& logo : { "logo_product.svg", "logo_maker.svg", "logo_web.svg" })
    {
        const auto resource = EmbeddedResource::find (logo);
        ASSERT_TRUE (resource.exists()) << logo;
        // The SVG is read as text, and the name must appear as the whole content of an element.
        EXPECT_TRUE (juce::String::fromUTF8 ((const char*) resource.data, (int) resource.size).contains (">Quorvane<")) << logo;
    }
}

TEST (ButtonFaces, ApplyGivesTheButtonEveryState)
{
    juce::DrawableButton button ("repeatButton", juce::DrawableButton::ImageFitted);
    ASSERT_TRUE (ButtonFaces::apply (button, "repeat"));
    ASSERT_NE (button.getNormalImage(), nullptr);

    const auto expectShowing = [&] (const juce::String& face)
    {
        ASSERT_NE (button.getCurrentImage(), nullptr);
        const auto shown = ImageProbe::render (*button.getCurrentImage(), 40, 40);
        // No pixel may differ: the shown image is exactly the named face.
        EXPECT_EQ (ImageProbe::countDifferentPixels (shown, ImageProbe::render (*ButtonFaces::get (face), 40, 40)), 0) << face;
    };

    expectShowing ("repeat");
    // The current image follows the toggle state even without a notification.
    button.setToggleState (true, juce::dontSendNotification);
    expectShowing ("repeat_on");
}

TEST (ButtonFaces, MissingFaceLeavesTheButtonWithoutImages)
{
    EXPECT_EQ (ButtonFaces::get ("no_such_face"), nullptr);

    // A button comes back, with its name, even when its face is missing.
    const auto button = ButtonFaces::makeButton ("playButton", "no_such_face");
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getName(), "playButton");
    EXPECT_EQ (button->getNormalImage(), nullptr);
}

TEST (ButtonFaces, MakeButtonNamesItAndGivesItTheFace)
{
    const auto button = ButtonFaces::makeButton ("masterMuteButton", "master_mute");
    EXPECT_EQ (button->getName(), "masterMuteButton");
    EXPECT_NE (button->getNormalImage(), nullptr);
    EXPECT_NE (button->getOverImage(), nullptr);
    EXPECT_NE (button->getDownImage(), nullptr);
}

TEST (EmbeddedResource, FindsByOriginalFileNameOnly)
{
    EXPECT_TRUE (EmbeddedResource::find ("play.svg").exists());
    // Neither the underscore form of a name nor an empty name finds a resource.
    EXPECT_FALSE (EmbeddedResource::find ("play_svg").exists());
    EXPECT_FALSE (EmbeddedResource::find ("").exists());
    EXPECT_TRUE (EmbeddedResource::fileNamesEndingWith (".wav").contains ("tone_bass_E1.wav"));
}
