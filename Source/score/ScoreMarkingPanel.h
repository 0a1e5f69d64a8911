#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "ScoreMarkingTools.h"

class ScoreView;
class ScoreViewHost;

/** Asks the marking questions in modal message boxes. */
class AlertScoreMarkingQuestions : public ScoreMarkingQuestions
{
public:
    bool confirmBelowPrevious() override;
    AboveNextAnswer askAboveNext() override;
};

/** The column of score-marking tools that Ctrl+M shows: the score image chooser, "Mark Score", the
    scroll-position box, "Get Scroll Pos", "Set Scroll Pos", "Reset List", the edit switch,
    "Save to File", "Show Score" and "Back To Normal". The owner places it at pixelArea (it does not
    scale); Ctrl+M shows the tools and refills the chooser. */
class ScoreMarkingPanel : public juce::Component
{
public:
    static const juce::Rectangle<int> pixelArea;

    ScoreMarkingPanel (ScoreViewHost& host, ScoreView& view, ScoreMarkingQuestions& questions, juce::File songsFolder);

    /** Shows or hides the tools for the mode; users above level 2 keep the position tools. */
    void showTools (bool scoreMarkMode, int userLevel);

    /** The box, "Get Scroll Pos" and "Back To Normal", whatever the mode, moved to the foot of the
        column (users above level 2). */
    void showPositionTools();

    /** Empties the chooser, adds "Choose..." and the songs folder's score images again, and shows or
        hides it. */
    void refillChooser (bool shown);

    /** Adds a score file name to the chooser (file chooser or a file dropped on the score). */
    void addChooserItem (const juce::String& name);

    /** The chooser's items after "Choose...". */
    juce::StringArray chooserItems() const;

    /** "Get Scroll Pos" (also Ctrl+S and "Back To Normal"): the box shows the score position. */
    void getScrollPos();
    /** "Set Scroll Pos": scrolls the score to the box's position. */
    void setScrollPos();
    /** "Mark Score": the score position becomes the current section's. */
    bool markScore();
    /** "Reset List". */
    bool resetList();

    /** The sections' score data changed: refresh the sections grid. */
    std::function<void()> onSectionsChanged;
    /** "Save to File": write the sections into the song file. */
    std::function<void()> onSaveToFile;

    juce::ComboBox& chooser() { return scoreChooser; }
    juce::TextEditor& positionBox() { return box; }
    juce::TextButton& button (const juce::String& name);

    void resized() override;

private:
    void chooseFile();
    void addTool (juce::Component&, const juce::String& name, int y);
    void moveTool (juce::Component&, int y);

    ScoreViewHost& host;
    ScoreView& view;
    ScoreMarkingTools tools;
    juce::File songsFolder;

    juce::ComboBox scoreChooser;
    juce::TextEditor box;
    juce::OwnedArray<juce::TextButton> buttons;
    std::vector<std::pair<juce::Component*, int>> rows;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScoreMarkingPanel)
};
