/*
 * Implements SectionGridOwner for the grid tests: each notification bumps a counter, messages and
 * dialogs are kept as title/text pairs in call order, and checkSongLoaded, getSongLengthSeconds
 * and askSectionText answer from public fields a test sets beforehand.
 */
#pragma once
#include "player/SectionGridOwner.h"
#include <vector>

/** Records what the section model asks of its grid's owner; answers the edit dialog with a
    prepared text (or a cancel). */
class FakeGridOwner : public SectionGridOwner
{
public:
    void sectionsChanged() override        { ++sectionsChangedCalls; }
    void refreshSectionGrid() override     { ++gridRefreshes; }
    void refreshSongTable() override       { ++songTableRefreshes; }
    void setLoopSection (int row) override { loopSection = row; }
    bool checkSongLoaded() override        { ++songLoadedChecks; return songLoaded; }
    double getSongLengthSeconds() override { return songLength; }

    void showMessage (const juce::String& title, const juce::String& text) override
    {
        messages.push_back ({ title, text });
    }

    std::optional<juce::String> askSectionText (const juce::String& title, const juce::String& current) override
    {
        dialogs.push_back ({ title, current });
        /* An empty answer plays the part of a cancelled dialog. */
        return answer;
    }

    bool songLoaded = true;
    double songLength = 200.0;
    std::optional<juce::String> answer;

    int sectionsChangedCalls = 0, gridRefreshes = 0, songTableRefreshes = 0, songLoadedChecks = 0;
    /* Stays -1 until setLoopSection is first called. */
    int loopSection = -1;
    std::vector<std::pair<juce::String, juce::String>> messages, dialogs;
};
