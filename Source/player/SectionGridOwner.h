#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** What the section model needs of the component that owns its grid. */
class SectionGridOwner
{
public:
    virtual ~SectionGridOwner() = default;

    /** After any section edit: refresh the grid, playState 0, hand the sections to the time bar,
        time bar and play head to the start. */
    virtual void sectionsChanged() = 0;

    /** Refreshes and repaints the grid's rows. */
    virtual void refreshSectionGrid() = 0;

    /** Refreshes and repaints the song table. */
    virtual void refreshSongTable() = 0;

    /** Records the grid's selected row for the timed jump. */
    virtual void setLoopSection (int row) = 0;

    /** True when a song is loaded; otherwise tells the user "Please load a song first". */
    virtual bool checkSongLoaded() = 0;

    /** The number in the song length field, seconds. */
    virtual double getSongLengthSeconds() = 0;

    /** A message box. */
    virtual void showMessage (const juce::String& title, const juce::String& text) = 0;

    /** The section edit dialog: the entered text, or nullopt when cancelled. */
    virtual std::optional<juce::String> askSectionText (const juce::String& title, const juce::String& currentText) = 0;
};
