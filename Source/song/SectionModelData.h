#pragma once
#include <juce_core/juce_core.h>
#include <vector>

/** One score part of a song: a score position and a score file per section. */
struct ScorePart
{
    juce::Array<int> partPos;
    juce::StringArray partFilename;

    bool operator== (const ScorePart& o) const { return partPos == o.partPos && partFilename == o.partFilename; }
};

/** The sections of the loaded song with their score data. The per-section arrays always have
    one entry per section; sections are contiguous (each stop is the next start). */
struct SectionModelData
{
    juce::Array<float> startTime;          ///< per section: start, seconds
    juce::Array<float> stopTime;           ///< per section: end, seconds
    juce::StringArray chapName;            ///< per section: name
    bool scorePosIsValid = false;          ///< the score positions may drive auto-scroll
    juce::StringArray chapScorePartName;   ///< names of the score parts
    int chapScoreGroupMask = 0;            ///< 0, 1 or 2
    std::vector<ScorePart> stemPosArray;   ///< one record per score part
    juce::Array<int> chapScorePos;         ///< per section: score scroll position
    juce::StringArray chapScoreFilename;   ///< per section: score file name
    juce::StringArray chapScoreTabName;    ///< names of score tabs
    juce::StringArray chapScoreTabUrl;     ///< addresses of score tabs
    juce::Array<int> playCount;            ///< per section: 1
    juce::Array<bool> enabled;             ///< per section: true
    juce::Array<int> playCount2;           ///< per section: 1, kept in step with playCount
    int playState = 0;                     ///< 0 not started, 2 started or paused, 1 resumed
    int maxIndex = 0;                      ///< number of sections

    /** Number of sections (the size of startTime). */
    int getNumSections() const { return startTime.size(); }

    /** Appends a section with its settings at their defaults (play count 1, enabled). */
    void appendSection (float start, float stop, const juce::String& name,
                        int scorePos = 0, const juce::String& scoreFile = {});

    /** Removes the last section from every per-section array. */
    void removeLastSection();

    /** Empties every per-section array and the count. */
    void clearSections();

    /** Empties the score parts (names and records). */
    void clearScoreParts();

    /** Empties the score tabs. */
    void clearTabs();

    /** True when every per-section array has one entry per section and maxIndex agrees. */
    bool isConsistent() const;
};
