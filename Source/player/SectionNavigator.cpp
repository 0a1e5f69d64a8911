/*
 * Drives section playback from a 100 ms task tick. Once fewer than two seconds of the playing
 * movie remain, it picks the next section and appends it to the movie through the shared request.
 * insertNextSegment chooses in this order: a jump under way, then a looped section, then a
 * selected target, and otherwise the following section. Selecting next or previous opens a
 * five-second window in which a target can be marked. When that window expires, the saved from, to
 * and insert indices are put back.
 */
#include "SectionNavigator.h"
#include "PlayerState.h"
#include "QuickTimeMovieComponent.h"
#include "online/UserState.h"

SectionNavigator::SectionNavigator (QuickTimeMovieComponent& p, SectionModelData& s, SegmentParams& r)
    : player (p), sections (s), request (r)
{
}

SectionNavigator::~SectionNavigator()
{
    stopTimer();
}

int SectionNavigator::sectionAt (const SectionModelData& sections, double position)
{
    for (int i = 0; i < sections.getNumSections(); ++i)
        if (position >= sections.startTime[i] && position < sections.stopTime[i])
            return i;
    return -1;
}

void SectionNavigator::taskTimerTick()
{
    auto& s = playerState();
    // Nothing happens while an alert is showing, or when no song or movie is loaded.
    if (userState().gShowingAlert || ! s.gSongLoaded || ! player.hasMovie())
        return;

    player.serviceMovie();
    player.enableTrackLevelMetering();
    if (onServiceMeters) onServiceMeters();
    if (onScoreScroll) onScoreScroll();

    const double timeFromEnd = movieEngine().gDestMovie != nullptr ? player.getTimeFromEnd() : -1.0;
    // -1 stands for no destination movie. Only when less than two seconds remain does the tick
    // choose and append the next section.
    if (timeFromEnd == -1.0 || timeFromEnd >= 2.0)
        return;

    if (s.gLoopMode)
    {
        s.gLoopThisSection = true;
        // The insert index is saved before a loop is set, so that undoing the loop in
        // loopCurrentSection can restore it.
        if (! s.gLoopCurSectionSet)
            s.gSavedInsertIndex = s.gInsertIndex;
        if (player.isPlaying())
        {
            // Inside the selection window with a target chosen, the approaching end marks the jump
            // instead of looping the current section.
            if (s.gDuringTimerPeriod && s.gJumpToSectionIndex != -1)
            {
                // Confirms a pending target; toggling would cancel one the user confirmed already.
                if (! s.gHighlightToSection)
                    toggleJumpMark();
            }
            else
                loopCurrentSection();
        }
    }
    insertNextSegment();
}

void SectionNavigator::toggleJumpMark()
{
    auto& s = playerState();
    if (s.gHighlightToSection)
    {
        // Toggling off clears every index, cancelling both the marked jump and any loop.
        s.gToSection = s.gFromSection = s.gJumpToSectionIndex = s.gCurSectionIndex = s.gLoopSectionIndex = -1;
        s.gHighlightToSection = false;
        s.gLoopThisSection = false;
        return;
    }
    markJumpTarget();
    s.gHighlightToSection = true;
    s.gJumpingNow = false;
}

bool SectionNavigator::markJumpTarget()
{
    auto& s = playerState();
    if (! player.hasMovie() || s.gJumpToSectionIndex < 0 || ! hasSection (s.gJumpToSectionIndex))
        return false;
    s.gToSection = s.gJumpToSectionIndex;
    s.gFromSection = s.gCurSectionIndex;
    request.sTime = sections.startTime[s.gJumpToSectionIndex];
    // Without a valid from section, the request keeps its previous end time.
    request.eTime = hasSection (s.gFromSection) ? sections.stopTime[s.gFromSection] : request.eTime;
    return true;
}

void SectionNavigator::fillRequest (int section)
{
    request.sTime = sections.startTime[section];
    request.eTime = sections.stopTime[section];
    // A zero playState marks the request with -1, which tells the player to append nothing.
    request.mov = sections.playState == 0 ? -1 : 0;
}

void SectionNavigator::insertNextSegment()
{
    auto& s = playerState();
    const int n = sections.getNumSections();
    const bool playing = player.isPlaying();

    // A jump started by jumpToSelectedSectionNow continues at its target section, unless a loop
    // index below replaces it.
    if (s.gJumpingNow)
    {
        s.gJumpingNow = false;
        s.gHighlightToSection = false;
        s.gInsertIndex = s.gToSection;
    }
    // Past the last section nothing is appended, and the movie runs out.
    if (s.gInsertIndex >= n)
        return;
    if (s.gLoopSectionIndex >= 0)
        s.gInsertIndex = s.gLoopSectionIndex;
    // A selected target replaces the next section when the movie is stopped, or when it is playing
    // once the target has been marked.
    if (s.gJumpToSectionIndex >= 0 && (! playing || s.gHighlightToSection))
    {
        s.gInsertIndex = s.gJumpToSectionIndex;
        s.gHighlightToSection = false;
    }
    s.gSavedInsertIndex = s.gInsertIndex;
    // The saved copy above keeps -1. Only the working index is clamped, so the first section is
    // used.
    if (s.gInsertIndex < 0)
        s.gInsertIndex = 0;
    if (! hasSection (s.gInsertIndex))
        return;

    fillRequest (s.gInsertIndex);
    player.startUsingSegMovie (&request);

    // Example: inserting section 3 leaves gInsertIndex at 4, so the next append is section 4
    // unless a loop or jump intervenes. Any pending loop is consumed here.
    s.gInsertIndex += 1;
    s.gSavedInsertIndex = s.gInsertIndex;
    s.gLoopSectionIndex = -1;
    s.gLoopCurSectionSet = false;
}

void SectionNavigator::loopCurrentSection()
{
    auto& s = playerState();
    s.gLoopSectionIndex = s.gCurSectionIndex;
    s.gLoopThisSection = true;
    if (s.gCurSectionIndex < 0 || ! hasSection (s.gCurSectionIndex) || ! player.hasMovie())
        return;

    // A second call while a loop is set undoes that loop, returning to the insert index saved
    // before it.
    if (s.gLoopCurSectionSet)
    {
        s.gLoopSectionIndex = -1;
        s.gLoopCurSectionSet = false;
        s.gInsertIndex = s.gSavedInsertIndex;
        return;
    }
    s.gLoopSectionIndex = s.gCurSectionIndex;
    request.sTime = sections.startTime[s.gCurSectionIndex];
    request.eTime = sections.stopTime[s.gCurSectionIndex];
    s.gInsertIndex = s.gCurSectionIndex;
    s.gLoopCurSectionSet = true;
}

bool SectionNavigator::jumpToSelectedSectionNow()
{
    auto& s = playerState();
    if (s.gJumpToSectionIndex < 0 || ! hasSection (s.gJumpToSectionIndex) || ! player.hasMovie())
        return false;

    s.gToSection = s.gJumpToSectionIndex;
    const double start = sections.startTime[s.gJumpToSectionIndex];
    s.gLastPosInTimer = start;

    bool acted = true;
    // While playing, the target is marked and gJumpingNow is set, so the next insertNextSegment
    // continues from it. When stopped, the section is appended at once and the play head is cued
    // to its start.
    if (player.isPlaying())
    {
        acted = markJumpTarget();
        s.gJumpingNow = true;
        player.setPosition (2, player.getMovieDuration (2));
    }
    else
    {
        player.setPosition (0, player.getMovieDuration (0));
        insertNextSegment();
        player.setPosition (1, start);
        if (onCued) onCued (start);
    }
    s.gLastJumpTime = juce::Time::getMillisecondCounter();
    // The selection is consumed in both cases, so a later tick does not jump to it again.
    s.gJumpToSectionIndex = -1;
    return acted;
}

void SectionNavigator::selectSection (int direction)
{
    auto& s = playerState();
    // Each press restarts the five-second window.
    startTimer (5000);
    s.gDuringTimerPeriod = true;

    s.gSavedFromSection = s.gFromSection;
    s.gSavedToSection = s.gToSection;
    s.gFromSection = s.gToSection = -1;
    s.gHighlightToSection = false;

    // The first press starts from the current section, and steps stop at the first and last
    // sections. Example: with 5 sections, next from section 2 gives 3, while next from section 4
    // stays at 4.
    if (s.gJumpToSectionIndex == -1)
        s.gJumpToSectionIndex = s.gCurSectionIndex;
    if (direction > 0 && s.gJumpToSectionIndex < sections.getNumSections() - 1)
        s.gJumpToSectionIndex += 1;
    if (direction < 0 && s.gJumpToSectionIndex > 0)
        s.gJumpToSectionIndex -= 1;

    s.gLoopSectionIndex = -1;
    s.gLoopThisSection = false;
    s.gLoopCurSectionSet = false;
    repaint();
}

void SectionNavigator::selectionTimedOut()
{
    auto& s = playerState();
    // While an alert shows, the timer keeps running, so the time-out is tried again five seconds
    // later.
    if (userState().gShowingAlert)
        return;

    s.gDuringTimerPeriod = false;
    stopTimer();
    s.gFromSection = s.gSavedFromSection;
    s.gToSection = s.gSavedToSection;
    s.gInsertIndex = s.gSavedInsertIndex;

    // Only a stopped movie triggers the expiry hook. A playing one just continues with the
    // restored indices.
    if (! player.isPlaying() && onSelectionExpiredWhileStopped)
        onSelectionExpiredWhileStopped();
    repaint();
}
