/*
 * Keeps the eight per-section arrays the same length: appending, removing and clearing each touch
 * all of them together, then set maxIndex to the section count, which isConsistent checks.
 */
#include "SectionModelData.h"

void SectionModelData::appendSection (float start, float stop, const juce::String& name,
                                      int scorePos, const juce::String& scoreFile)
{
    startTime.add (start);
    stopTime.add (stop);
    chapName.add (name);
    chapScorePos.add (scorePos);
    chapScoreFilename.add (scoreFile);
    playCount.add (1);
    enabled.add (true);
    playCount2.add (1);
    maxIndex = getNumSections();
}

void SectionModelData::removeLastSection()
{
    // Removing from an empty model does nothing.
    if (startTime.isEmpty())
        return;

    startTime.removeLast();
    stopTime.removeLast();
    chapName.strings.removeLast();
    chapScorePos.removeLast();
    chapScoreFilename.strings.removeLast();
    playCount.removeLast();
    enabled.removeLast();
    playCount2.removeLast();
    maxIndex = getNumSections();
}

void SectionModelData::clearSections()
{
    startTime.clear();
    stopTime.clear();
    chapName.clear();
    chapScorePos.clear();
    chapScoreFilename.clear();
    playCount.clear();
    enabled.clear();
    playCount2.clear();
    maxIndex = 0;
}

// Score parts and tabs are not per-section data, so clearing the sections leaves them alone and
// they have their own clears.
void SectionModelData::clearScoreParts()
{
    chapScorePartName.clear();
    stemPosArray.clear();
}

void SectionModelData::clearTabs()
{
    chapScoreTabName.clear();
    chapScoreTabUrl.clear();
}

bool SectionModelData::isConsistent() const
{
    const int n = getNumSections();
    // For example, after two appends every array has size 2 and maxIndex is 2; adding to one array
    // on its own makes this false.
    return stopTime.size() == n && chapName.size() == n && chapScorePos.size() == n
        && chapScoreFilename.size() == n && playCount.size() == n && enabled.size() == n
        && playCount2.size() == n && maxIndex == n;
}
