#pragma once
#include <juce_events/juce_events.h>
#include "song/SectionModelData.h"
#include "SegmentParams.h"

class QuickTimeMovieComponent;

/** Keeps the playing movie one section ahead of the play head and decides what
    comes next: the following section, the same one again (loop), or a chosen
    target (jump at the section end, or at once). State lives in playerState(). */
class SectionNavigator : private juce::Timer
{
public:
    SectionNavigator (QuickTimeMovieComponent& player, SectionModelData& sections, SegmentParams& request);
    ~SectionNavigator() override;

    /** The section that contains a song position, or -1. */
    static int sectionAt (const SectionModelData& sections, double position);

    /** The task timer's work, every 100 ms. */
    void taskTimerTick();

    void insertNextSegment();
    void loopCurrentSection();
    void toggleJumpMark();
    bool markJumpTarget();
    bool jumpToSelectedSectionNow();
    void selectNextSection() { selectSection (+1); }
    void selectPrevSection() { selectSection (-1); }

    /** The 5-second selection time-out fired. */
    void selectionTimedOut();
    bool isSelectionTimerRunning() const { return isTimerRunning(); }

    /** Hooks to the rest of the player. */
    std::function<void()> onServiceMeters;                 ///< refresh the stem meters
    std::function<void()> onScoreScroll;                   ///< score auto-scroll
    std::function<void()> onRepaint;
    std::function<void()> onSelectionExpiredWhileStopped;  ///< reset the song, sections to the time bar, reselect the row
    std::function<void (double)> onCued;                   ///< time bar and time box to a cued position

private:
    void timerCallback() override { selectionTimedOut(); }
    void selectSection (int direction);
    void fillRequest (int section);
    bool hasSection (int index) const { return index >= 0 && index < sections.getNumSections(); }
    void repaint() { if (onRepaint) onRepaint(); }

    QuickTimeMovieComponent& player;
    SectionModelData& sections;
    SegmentParams& request;
};
