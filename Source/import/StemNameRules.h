#pragma once
#include "StemTable.h"

/** The clean-up and ordering of stem names for an import. */
namespace StemNameRules
{
    /** An entry of "stemlist.csv": stems whose name contains stemName go in the file's order;
        pos 99 sends them to the end. */
    struct StemPosition
    {
        juce::String stemName, groupName;
        int pos = 0;
    };

    /** An entry of "grouplist.csv" (read and logged; no rule uses it yet). */
    struct GroupPosition
    {
        juce::String groupName;
        int pos = 0;
    };

    /** Reads "stemlist.csv" (lines of stem name, group, position); other lines are skipped.
        A missing or unreadable file gives an empty list. */
    std::vector<StemPosition> readStemPositionList (const juce::File& file);

    /** Reads "grouplist.csv" (lines of group, position) and logs it. */
    std::vector<GroupPosition> readGroupList (const juce::File& file);

    /** The stem name for a file name: sharedPrefix (see sharedWordPrefix) is removed, then,
        when the name starts with a digit, its first word and the space after it (a name
        without a space keeps its digits), then "_" and what follows when a digit follows it
        (a trailing "_" goes). Never empty: a name the rules would empty stays whole. */
    juce::String cleanName (const juce::String& name, const juce::String& sharedPrefix);

    /** The longest prefix of whole words (each ending at " ", "_" or "-") that every name
        starts with, when there are two names or more; empty otherwise. */
    juce::String sharedWordPrefix (const juce::StringArray& names);

    /** Rewrites every row's newname from its file name with cleanName. */
    void cleanStemNames (StemTable& table);

    /** Reorders rows by the first list entry their newname contains (ignoring case): rows of
        earlier entries first, unmatched rows next, rows of pos-99 entries last; stable. */
    void orderStems (StemTable& table, const std::vector<StemPosition>& list);

    /** Import off for every row whose newname contains "dry" (ignoring case). */
    void excludeDryStems (StemTable& table);

    /** The name contains the whole word "countin" or "INT CLK", ignoring case. */
    bool isCountInName (const juce::String& name);

    /** The name contains the whole word "click", ignoring case. */
    bool isClickName (const juce::String& name);
}
