#pragma once
#include <juce_core/juce_core.h>
#include <optional>

struct SectionModelData;

/** A score position to show: a position in a page file's own pixels. */
struct ScoreTarget
{
    int loc = 0;
    juce::String file;

    bool operator== (const ScoreTarget& o) const { return loc == o.loc && file == o.file; }
};

/** The score follows the song: within the section playing it moves in proportion to the time played,
    from the section's score position towards the next section's, at most one redraw per 500 ms.
    It also owns the auto-scroll button's state. Works on the process-wide score state. */
class ScoreAutoScroll
{
public:
    static constexpr juce::int64 minRedrawIntervalMs = 500;

    static const juce::String onText;       ///< "AutoScroll:on - click to disable"
    static const juce::String offText;      ///< "AutoScroll:off - click to enable"
    static const juce::String noDataText;   ///< "AutoScroll:off - no position data for song"

    /** What the section timer knows at one tick. */
    struct Tick
    {
        int viewMode = 1;           ///< the view shown
        int insertIndex = 0;        ///< the next section to be queued
        double position = 0;        ///< the apparent song position, seconds
        juce::int64 nowMs = 0;      ///< the wall clock
    };

    /** The section playing: the one before the next to be queued, 0 before any. */
    static int playingSection (int insertIndex) noexcept { return insertIndex > 0 ? insertIndex - 1 : 0; }

    /** The score position of a song position inside a section of a part, or nullopt when the song's
        arrays do not reach that far. In the part's last section the position stays put; a section of no
        length stays at its start; beyond the section's ends the same line continues. */
    static std::optional<ScoreTarget> positionInSection (const SectionModelData& song, int partIndex,
                                                         int section, double position);

    /** True for the views in which the score display is shown (3, 10, 11). */
    static bool isScoreView (int viewMode) noexcept { return viewMode == 3 || viewMode == 10 || viewMode == 11; }

    /** One step of the section timer. Returns the position to show when the display must move. */
    std::optional<ScoreTarget> step (const SectionModelData& song, const Tick& tick);

    /** The time bar moved to section sel: its start position, whether auto-scroll is on or not. */
    std::optional<ScoreTarget> followTimeBar (const SectionModelData& song, int sel);

    /** A new song was loaded: nothing of the previous song's score is remembered. */
    void songLoaded();

    /** The auto-scroll button. False (and nothing changes) when switching on a song without
        position data: the caller shows "Sorry". */
    bool toggle (bool scorePosIsValid);

    /** The button's text now. */
    static juce::String buttonText();

    /** The button's text when a score view is shown; a song without position data switches auto-scroll off. */
    static juce::String textWhenScoreViewShown (bool scorePosIsValid);
};
