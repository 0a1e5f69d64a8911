#pragma once
#include <juce_core/juce_core.h>
#include <array>

struct SectionModelData;

/** The six image-part buttons of the score view: which show, with which caption. */
namespace ScorePartButtons
{
    constexpr int numButtons = 6;

    struct ButtonState
    {
        juce::String caption;   ///< "Tab" + index until a part name is given
        bool visible = false;
    };

    struct Buttons
    {
        std::array<ButtonState, numButtons> parts;
        bool autoScrollVisible = false;
    };

    /** Who looks at the score: the user's level, score access and score group (1 or 2, 0 for none). */
    struct Viewer
    {
        int userLevel = -1;
        bool hasScoreAccess = false;
        int scoreGroup = 0;
    };

    /** The buttons as created: captions "Tab0" ... "Tab5", all hidden. */
    Buttons initial();

    /** The buttons for the loaded song, starting from the previous state: a button beyond the song's
        parts hides; a named part shows its name and is visible when the song's group mask includes the
        viewer's group; a part with an empty name leaves its button as it was. Users below level 1 or
        without score access see none of them, nor the auto-scroll button. */
    Buttons forSong (const SectionModelData& song, const Viewer& viewer, Buttons previous);

    /** True when the group mask has the bit of the viewer's score group (group 0 matches nothing). */
    bool groupMaySee (int chapScoreGroupMask, int scoreGroup);
}
