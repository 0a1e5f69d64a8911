/*
 * Implements the marking actions on the section model's chapScorePos and chapScoreFilename, plus
 * small static helpers for the panel's texts, chooser items and visibility. markScore asks its
 * questions through the injected ScoreMarkingQuestions before storing anything. The edit switch
 * lives in the shared score state, so toggleEdit and editText always read the same flag.
 */
#include "ScoreMarkingTools.h"
#include "ScoreState.h"
#include "song/SectionModelData.h"

const juce::String ScoreMarkingTools::belowPreviousTitle ("newPos < prevPos");
const juce::String ScoreMarkingTools::belowPreviousText ("Click ok to set value (may cause problems) otherwise click cancel");
const juce::String ScoreMarkingTools::aboveNextTitle ("newPos > nextPos");
const juce::String ScoreMarkingTools::aboveNextText ("'set and fix' will fix all following values; 'set only' just sets value");
const juce::String ScoreMarkingTools::chooserFirstItem ("Choose...");
const juce::String ScoreMarkingTools::chooseFileTitle ("Please select a score image file...");
const juce::String ScoreMarkingTools::chooseFilePatterns ("*.jpg;*.jpeg;*.png;*.gif");

ScoreMarkingTools::ScoreMarkingTools (ScoreMarkingQuestions& q) : questions (q) {}

bool ScoreMarkingTools::markScore (SectionModelData& song, int i, int newPos)
{
    // The per-section lists are checked, not trusted: they come from a file.
    const auto count = juce::jmin (song.maxIndex, song.chapScorePos.size());
    if (i < 0 || i >= count)
        return false;

    if (i > 0 && newPos < song.chapScorePos[i - 1] && ! questions.confirmBelowPrevious())
        return false;

    // Example: positions 100, 300, 500, section 1, newPos 600. "set and fix" sets sections 1 and 2
    // to 600; "set only" sets only section 1 and leaves 500.
    if (count > 1 && i < count - 1 && newPos > song.chapScorePos[i + 1])
    {
        const auto answer = questions.askAboveNext();
        if (answer == ScoreMarkingQuestions::cancel)
            return false;
        if (answer == ScoreMarkingQuestions::setAndFix)
            for (int j = i; j < count; ++j)
                song.chapScorePos.set (j, newPos);
    }
    song.chapScorePos.set (i, newPos);
    return true;
}

bool ScoreMarkingTools::resetList (SectionModelData& song, const juce::String& songId, const juce::StringArray& chooserItems)
{
    if (songId.isEmpty())
        return false;

    // Example: chooser items "score_ab12cd34_1.png", "notes.png" and "score_ab12cd34_2.png", with
    // a song ID starting "ab12cd34", give sections 0 and 1 the two score files and empty the rest.
    const auto key = songId.substring (0, 8);
    // Bounded by all three so no list is written past its end.
    const auto count = juce::jmin (song.maxIndex, song.chapScoreFilename.size(), song.chapScorePos.size());
    int ix = 0;
    for (auto& item : chooserItems)
        if (ix < count && item.startsWith ("score_") && item.contains (key))
            song.chapScoreFilename.set (ix++, item);

    for (int j = ix; j < count; ++j)
        song.chapScoreFilename.set (j, {});
    for (int j = 0; j < count; ++j)
        song.chapScorePos.set (j, 0);
    return true;
}

int ScoreMarkingTools::scrollPosFromText (const juce::String& text)
{
    // Leading spaces are skipped, and digits are read up to the first other character: " 1234px"
    // gives 1234, "abc" gives 0. Values above the int range are clamped to its maximum.
    const auto digits = text.trimStart().initialSectionContainingOnly ("0123456789");
    return digits.isEmpty() ? 0 : (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max(), digits.getLargeIntValue());
}

juce::String ScoreMarkingTools::toggleEdit()
{
    auto& state = scoreState();
    state.gScoreEditOn = ! state.gScoreEditOn;
    return editText();
}

juce::String ScoreMarkingTools::editText()
{
    return scoreState().gScoreEditOn ? "Edit On" : "Edit Off";
}

juce::StringArray ScoreMarkingTools::scoreImagesIn (const juce::File& songsFolder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (songsFolder, false, chooseFilePatterns, juce::File::findFiles))
        if (entry.getFile().getFileName().startsWith ("score"))
            names.add (entry.getFile().getFileName());
    return names;
}

ScoreMarkingTools::Visibility ScoreMarkingTools::visibility (bool scoreMarkMode, int userLevel)
{
    // Position tools show in marking mode too, so a user at level 2 or below sees them only there.
    return { scoreMarkMode, scoreMarkMode || userLevel > 2 };
}
