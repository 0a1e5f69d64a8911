/*
 * Cleans, orders and filters the stem table's names and reads the two import CSV lists.
 * cleanStemNames derives each row's newname from its name. orderStems and excludeDryStems both
 * rely on that newname, so cleaning comes first. isCountInName and isClickName match whole words
 * in whatever name they are given.
 */
#include "StemNameRules.h"
#include "base/PlayerLog.h"
#include <algorithm>

namespace StemNameRules
{
    namespace
    {
        bool isSeparator (juce::juce_wchar c) { return c == ' ' || c == '_' || c == '-'; }

        juce::StringArray csvTokens (const juce::String& line)
        {
            juce::StringArray tokens;
            // Splits on commas while quoted parts keep their commas, then trims and unquotes each
            // token.
            tokens.addTokens (line, ",", "\"");
            for (auto& t : tokens)
                t = t.trim().unquoted();
            return tokens;
        }

        template <typename Entry, typename MakeEntry>
        std::vector<Entry> readCsv (const juce::File& file, int tokensPerLine, MakeEntry makeEntry)
        {
            std::vector<Entry> entries;
            if (! file.existsAsFile())
                return entries;

            juce::StringArray lines;
            file.readLines (lines);
            for (auto& line : lines)
            {
                if (line.trim().isEmpty())
                    continue;
                const auto tokens = csvTokens (line);
                // Blank lines are skipped silently; lines with the wrong token count are logged
                // and skipped. A missing file yields an empty list.
                if (tokens.size() == tokensPerLine)
                    entries.push_back (makeEntry (tokens));
                else
                    plog ("*** tokens no good: " + line);
            }
            return entries;
        }

        /** A track number goes with the space after it; the name is looked at alone, so one
            numbered stem among plain ones loses its number too. */
        juce::String withoutTrackNumber (const juce::String& name)
        {
            // For example, "03 Bass" becomes "Bass"; a name without a leading digit or without a
            // space is kept as it is.
            if (! juce::CharacterFunctions::isDigit (name[0]) || ! name.containsChar (' '))
                return name;
            return name.fromFirstOccurrenceOf (" ", false, false);
        }

        juce::String cutAtNumberedUnderscore (const juce::String& name)
        {
            // For example, "Bass_02" becomes "Bass" and "Bass_" becomes "Bass". "Bass_DI" and a
            // name starting with "_" are kept.
            const int i = name.indexOfChar ('_');
            if (i < 1)
                return name;
            if (i == name.length() - 1)
                return name.dropLastCharacters (1);
            if (juce::CharacterFunctions::isDigit (name[i + 1]))
                return name.substring (0, i);
            return name;
        }

        int entryFor (const juce::String& newname, const std::vector<StemPosition>& list)
        {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].stemName.isNotEmpty() && newname.containsIgnoreCase (list[i].stemName))
                    return (int) i;
            return -1;
        }

        bool containsWholeWordIgnoringCase (const juce::String& text, const juce::String& word)
        {
            const auto lower = text.toLowerCase();
            const auto target = word.toLowerCase();
            // Searching again one character past each hit finds a later whole-word match. In
            // "clicktrack click", the second "click" matches.
            for (int at = lower.indexOf (target); at >= 0; at = lower.indexOf (at + 1, target))
            {
                const bool startOk = at == 0 || ! juce::CharacterFunctions::isLetterOrDigit (lower[at - 1]);
                const int end = at + target.length();
                const bool endOk = end >= lower.length() || ! juce::CharacterFunctions::isLetterOrDigit (lower[end]);
                if (startOk && endOk)
                    return true;
            }
            return false;
        }
    }

    std::vector<StemPosition> readStemPositionList (const juce::File& file)
    {
        return readCsv<StemPosition> (file, 3, [] (const juce::StringArray& t) {
            return StemPosition { t[0], t[1], t[2].getIntValue() };
        });
    }

    std::vector<GroupPosition> readGroupList (const juce::File& file)
    {
        auto groups = readCsv<GroupPosition> (file, 2, [] (const juce::StringArray& t) {
            return GroupPosition { t[0], t[1].getIntValue() };
        });
        for (auto& g : groups)
            plog ("*** group " + g.groupName + " = " + juce::String (g.pos));
        return groups;
    }

    juce::String sharedWordPrefix (const juce::StringArray& names)
    {
        if (names.size() < 2)
            return {};

        // Shrinks to the longest character prefix shared by every name; a single name or none
        // gives an empty prefix.
        int common = names[0].length();
        for (auto& n : names)
        {
            int k = 0;
            while (k < common && k < n.length() && n[k] == names[0][k])
                ++k;
            common = k;
        }

        // Back off to the end of the last whole word inside the common part.
        while (common > 0 && ! isSeparator (names[0][common - 1]))
            --common;
        return names[0].substring (0, common);
    }

    juce::String cleanName (const juce::String& name, const juce::String& sharedPrefix)
    {
        auto clean = name.startsWith (sharedPrefix) ? name.substring (sharedPrefix.length()) : name;
        clean = cutAtNumberedUnderscore (withoutTrackNumber (clean).trim()).trim();
        // If stripping the prefix, track number and numbered suffix leaves nothing, the original
        // name is kept.
        return clean.isNotEmpty() ? clean : name;
    }

    void cleanStemNames (StemTable& table)
    {
        juce::StringArray names;
        for (auto& r : table.rows)
            names.add (r.name);

        const auto prefix = sharedWordPrefix (names);
        for (auto& r : table.rows)
            r.newname = cleanName (r.name, prefix);
    }

    void orderStems (StemTable& table, const std::vector<StemPosition>& list)
    {
        constexpr int lastPosition = 99;
        // Rows matched to a list entry whose pos is not 99 come first, in list order. Unmatched
        // rows come next, and entries with pos 99 come last. The stable sort keeps scan order
        // within each group. For example, the list Drums 1, Bass 2, Click 99 gives Drums, Bass,
        // the others, then Click.
        auto rank = [&list] (const StemRow& r) {
            const int entry = entryFor (r.newname, list);
            if (entry < 0)
                return std::make_pair (1, 0);
            return std::make_pair (list[(size_t) entry].pos == lastPosition ? 2 : 0, entry);
        };
        std::stable_sort (table.rows.begin(), table.rows.end(),
                          [&rank] (const StemRow& a, const StemRow& b) { return rank (a) < rank (b); });
    }

    void excludeDryStems (StemTable& table)
    {
        for (auto& r : table.rows)
            if (r.newname.containsIgnoreCase ("dry"))
                r.import = false;
    }

    bool isCountInName (const juce::String& name)
    {
        // Case is ignored, and any non-alphanumeric neighbour ends a word. "CountIn.wav" and "int
        // clk 2" match, while "countins" does not.
        return containsWholeWordIgnoringCase (name, "countin") || containsWholeWordIgnoringCase (name, "INT CLK");
    }

    bool isClickName (const juce::String& name)
    {
        return containsWholeWordIgnoringCase (name, "click");
    }
}
