/*
 * Works out the captions and visibility of the six image-part buttons from a song's part names,
 * its group mask and the viewer's level, access and group. `initial` gives the starting state, and
 * `forSong` refines a previous state, so a part with an empty name keeps what an earlier call gave
 * its button.
 */
#include "ScorePartButtons.h"
#include "song/SectionModelData.h"

namespace ScorePartButtons
{
    Buttons initial()
    {
        Buttons buttons;
        for (int i = 0; i < numButtons; ++i)
            buttons.parts[(size_t) i].caption = "Tab" + juce::String (i);
        return buttons;
    }

    bool groupMaySee (int chapScoreGroupMask, int scoreGroup)
    {
        // Group g maps to bit g - 1: group 2 against mask 0b10 tests bit 1, which is set, so the
        // result is true. Groups outside 1 to 30 give false before any shift is made.
        return scoreGroup >= 1 && scoreGroup <= 30 && (chapScoreGroupMask & (1 << (scoreGroup - 1))) != 0;
    }

    Buttons forSong (const SectionModelData& song, const Viewer& viewer, Buttons buttons)
    {
        const auto numNames = song.chapScorePartName.size();
        bool anyNamed = false;

        for (int i = 0; i < numButtons; ++i)
        {
            auto& button = buttons.parts[(size_t) i];
            if (i >= numNames)
            {
                button.visible = false;
                continue;
            }
            // When the song has no part positions, every name reads as empty, so the buttons
            // within the name count keep their previous state.
            const auto name = song.stemPosArray.empty() ? juce::String() : song.chapScorePartName[i];
            if (name.isEmpty())
                continue;
            anyNamed = true;
            button.caption = name;
            button.visible = groupMaySee (song.chapScoreGroupMask, viewer.scoreGroup);
        }
        buttons.autoScrollVisible = anyNamed;

        if (viewer.userLevel <= 0 || ! viewer.hasScoreAccess)
        {
            for (auto& button : buttons.parts)
                button.visible = false;
            buttons.autoScrollVisible = false;
        }
        return buttons;
    }
}
