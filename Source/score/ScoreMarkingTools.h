#pragma once
#include <juce_core/juce_core.h>

struct SectionModelData;

/** The questions "Mark Score" asks; the window answers with message boxes, tests with fixed answers. */
class ScoreMarkingQuestions
{
public:
    enum AboveNextAnswer { cancel = 0, setOnly = 1, setAndFix = 2 };

    virtual ~ScoreMarkingQuestions() = default;

    /** "newPos < prevPos": true for "ok", false for "cancel". */
    virtual bool confirmBelowPrevious() = 0;

    /** "newPos > nextPos": "set and fix", "set only" or "cancel". */
    virtual AboveNextAnswer askAboveNext() = 0;
};

/** The score-marking tools of Ctrl+M: an editor reads scroll positions off the score and marks them
    against the song's sections, and assigns score pages to sections. They change only the section
    model's chapScorePos and chapScoreFilename; saving the sections writes them to the song file. */
class ScoreMarkingTools
{
public:
    static const juce::String belowPreviousTitle;   ///< "newPos < prevPos"
    static const juce::String belowPreviousText;
    static const juce::String aboveNextTitle;       ///< "newPos > nextPos"
    static const juce::String aboveNextText;
    static const juce::String chooserFirstItem;     ///< "Choose..."
    static const juce::String chooseFileTitle;      ///< "Please select a score image file..."
    static const juce::String chooseFilePatterns;   ///< "*.jpg;*.jpeg;*.png;*.gif"

    explicit ScoreMarkingTools (ScoreMarkingQuestions& questions);

    /** "Mark Score": stores newPos as section i's score position, asking first when it falls before the
        previous section's or after the next section's. True when a position was stored. */
    bool markScore (SectionModelData& song, int sectionIndex, int newPos);

    /** "Reset List": the chooser's items (without "Choose...") that start with "score_" and contain the
        song ID's first 8 characters become the score files of sections 0, 1, ...; the other sections'
        files are emptied and every position becomes 0. False when no song is current. */
    static bool resetList (SectionModelData& song, const juce::String& songId, const juce::StringArray& chooserItems);

    /** The integer the box's text begins with, 0 when it begins with no digits. */
    static int scrollPosFromText (const juce::String& text);

    /** The edit switch: flips gScoreEditOn and returns the switch's new text ("Edit On"/"Edit Off"). */
    static juce::String toggleEdit();

    /** The switch's text for the current state. */
    static juce::String editText();

    /** The score pages for the chooser: files of the songs folder (not sub-folders) named "score..."
        with an image extension, in the folder's order. */
    static juce::StringArray scoreImagesIn (const juce::File& songsFolder);

    /** Which tools show: all of them in marking mode; the box, "Get Scroll Pos" and "Back To Normal"
        also for users above level 2. */
    struct Visibility
    {
        bool allTools = false;
        bool positionTools = false;
    };
    static Visibility visibility (bool scoreMarkMode, int userLevel);

private:
    ScoreMarkingQuestions& questions;
};
