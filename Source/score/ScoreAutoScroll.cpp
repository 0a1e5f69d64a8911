/*
 * Maps the song's play time onto a position in the selected part's score and decides when the
 * score display must move. Everything works on the process-wide scoreState(). gLastScoreLoc and
 * gLastScoreFile remember what was last shown, and gLastScoreScrollTime limits how often step()
 * moves the display. followTimeBar jumps to a section's start and updates the same memory, and
 * songLoaded clears it. toggle, buttonText and textWhenScoreViewShown keep the gAutoScroll flag
 * and the button text in step.
 */
#include "ScoreAutoScroll.h"
#include "ScoreState.h"
#include "player/PlayerState.h"
#include "song/SectionModelData.h"
#include <cmath>

const juce::String ScoreAutoScroll::onText ("AutoScroll:on - click to disable");
const juce::String ScoreAutoScroll::offText ("AutoScroll:off - click to enable");
const juce::String ScoreAutoScroll::noDataText ("AutoScroll:off - no position data for song");

namespace
{
    const ScorePart* partAt (const SectionModelData& song, int partIndex)
    {
        // A negative index or one past the end of stemPosArray gives null, and partReaches then
        // rejects it.
        if (partIndex < 0 || (size_t) partIndex >= song.stemPosArray.size())
            return nullptr;
        return &song.stemPosArray[(size_t) partIndex];
    }

    bool partReaches (const ScorePart* part, int section)
    {
        // The section must be inside both arrays, because a target takes its loc from one and its
        // file from the other.
        return part != nullptr && section >= 0 && section < part->partPos.size()
               && section < part->partFilename.size();
    }
}

std::optional<ScoreTarget> ScoreAutoScroll::positionInSection (const SectionModelData& song, int partIndex,
                                                               int section, double position)
{
    const auto* part = partAt (song, partIndex);
    // startTime and stopTime are checked as well, since they are indexed by the same section.
    if (! partReaches (part, section) || section >= song.startTime.size() || section >= song.stopTime.size())
        return std::nullopt;

    const auto loc = part->partPos[section];
    // In the last section nextLoc equals loc, so the position never moves.
    const auto nextLoc = section + 1 < part->partPos.size() ? part->partPos[section + 1] : loc;
    const auto length = (double) song.stopTime[section] - song.startTime[section];
    // Example: start 10 s, stop 20 s, loc 100, next loc 300, position 15 gives proportion 0.5 and
    // 200. Position 25 gives 1.5 and 400. A length of 0 or less gives proportion 0 and stays at
    // loc.
    const auto proportion = length > 0 ? (position - song.startTime[section]) / length : 0.0;
    const auto moved = (nextLoc - loc) * proportion + loc;
    // A position that is not finite, or a result beyond int range, is refused before the int cast.
    if (! std::isfinite (moved) || std::abs (moved) > (double) std::numeric_limits<int>::max())
        return std::nullopt;
    // Truncation goes toward zero, so 199.7 becomes 199.
    return ScoreTarget { (int) std::trunc (moved), part->partFilename[section] };
}

std::optional<ScoreTarget> ScoreAutoScroll::step (const SectionModelData& song, const Tick& tick)
{
    auto& state = scoreState();
    // The score only follows while auto-scroll and score edit are both on, a score view is shown,
    // and a section has a valid index.
    if (! state.gAutoScroll || ! state.gScoreEditOn || ! isScoreView (tick.viewMode) || tick.insertIndex < 0)
        return std::nullopt;

    const auto section = playingSection (tick.insertIndex);
    const auto target = positionInSection (song, state.selectedPartIndex(), section, tick.position);
    // The interval must be strictly longer than 500 ms. With the last move at 1000, a tick at 1500
    // is skipped and one at 1501 passes.
    if (! target || tick.nowMs - state.gLastScoreScrollTime <= minRedrawIntervalMs)
        return std::nullopt;
    // The clock and gLastPosInTimer advance even when the target matches the last one, so the next
    // check waits another full interval.
    state.gLastScoreScrollTime = tick.nowMs;
    playerState().gLastPosInTimer = tick.position;

    // A target is returned only when its loc or file differs from the last one, so an unchanged
    // position causes no redraw.
    const bool moved = target->loc != state.gLastScoreLoc || target->file != state.gLastScoreFile;
    state.gLastScoreLoc = target->loc;
    state.gLastScoreFile = target->file;
    return moved ? target : std::nullopt;
}

std::optional<ScoreTarget> ScoreAutoScroll::followTimeBar (const SectionModelData& song, int sel)
{
    auto& state = scoreState();
    const auto* part = partAt (song, state.selectedPartIndex());
    // Unlike step(), this ignores gAutoScroll and the redraw interval. It still needs valid
    // position data.
    if (! song.scorePosIsValid || ! partReaches (part, sel))
        return std::nullopt;

    ScoreTarget target { part->partPos[sel], part->partFilename[sel] };
    // Remembered here, so the next step() does not return this same position again.
    state.gLastScoreLoc = target.loc;
    state.gLastScoreFile = target.file;
    return target;
}

void ScoreAutoScroll::songLoaded()
{
    auto& state = scoreState();
    // A loc of -1 with an empty file makes the first target at loc 0 count as a move. A scroll
    // time of 0 means the first step is not held back.
    state.gLastScoreLoc = -1;
    state.gLastScoreFile = {};
    state.gShownScoreLoc = 0;
    state.gShownScoreFile = {};
    state.gLastScoreScrollTime = 0;
}

bool ScoreAutoScroll::toggle (bool scorePosIsValid)
{
    auto& state = scoreState();
    // Switching off is always allowed. Switching on needs valid position data.
    if (! state.gAutoScroll && ! scorePosIsValid)
        return false;
    state.gAutoScroll = ! state.gAutoScroll;
    return true;
}

juce::String ScoreAutoScroll::buttonText()
{
    return scoreState().gAutoScroll ? onText : offText;
}

juce::String ScoreAutoScroll::textWhenScoreViewShown (bool scorePosIsValid)
{
    if (scorePosIsValid)
        return buttonText();
    // Turned off here, so step() stays idle for a song without position data.
    scoreState().gAutoScroll = false;
    return noDataText;
}
