/*
 * Parses a song's metadata text into the section model and drives the player target along the way.
 * readMetadata runs the pieces in a fixed order. Score parts come first, then the score flags that
 * depend on them. Next come the time bar and stem strips, from the target's movie duration and the
 * stem set-up, then tabs and sections, and last sectionsLoaded once the model is full. Score parts
 * come from one block, read by a byte scanner with a separate search position per key; tabs and
 * sections are paired comma lists read through SongFileText cursors.
 */
#include "SongMetadataReader.h"
#include "SongDataReader.h"
#include "SongFileText.h"
#include "SongState.h"
#include "base/PlayerLog.h"
#include <string_view>

namespace SongMetadata
{
    namespace
    {
        /** Finds apostrophe-delimited values in a block of text, one search position per key,
            so that a long block is read in one pass. Works on the UTF-8 bytes: every marker is ASCII. */
        class QuotedValueScanner
        {
        public:
            // The block is copied once to UTF-8 bytes, so each search is a plain byte find and
            // values are cut out by byte offset.
            explicit QuotedValueScanner (const juce::String& block) : bytes (block.toStdString()) {}

            /** The value after the next occurrence of marker at or after from, up to the next
                apostrophe; from moves past it. nullopt when the marker or the closing apostrophe is missing. */
            std::optional<juce::String> next (const char* marker, size_t& from) const
            {
                const std::string_view view (bytes);
                const auto keyPos = view.find (marker, from);
                if (keyPos == std::string_view::npos)
                {
                    // On a miss, from jumps to the end, so every later search with this position
                    // misses too.
                    from = bytes.size();
                    return std::nullopt;
                }

                const auto valueStart = keyPos + std::char_traits<char>::length (marker);
                const auto valueEnd = view.find ('\'', valueStart);
                if (valueEnd == std::string_view::npos)
                {
                    from = bytes.size();
                    return std::nullopt;
                }

                from = valueEnd + 1;
                return juce::String::fromUTF8 (bytes.data() + valueStart, (int) (valueEnd - valueStart));
            }

        private:
            std::string bytes;
        };

        /** Splits at every comma: no items for an empty text, otherwise one more item than commas. */
        juce::StringArray splitAtCommas (const juce::String& text)
        {
            juce::StringArray items;
            if (text.isEmpty())
                return items;

            auto start = text.getCharPointer();
            for (auto p = start;; ++p)
            {
                // Example: "a, b,,c" gives a, b, an empty item and c; a trailing comma gives a
                // last empty item. Each item is trimmed.
                if (p.isEmpty() || *p == ',')
                {
                    items.add (juce::String (start, p).trim());
                    if (p.isEmpty())
                        break;
                    start = p + 1;
                }
            }
            return items;
        }

        ScorePart makeScorePart (const juce::String& positionsText, const juce::String& filenamesText,
                                 PlayerLog::ListLines& lines)
        {
            ScorePart part;
            for (auto& item : splitAtCommas (positionsText))
                part.partPos.add (SongFileText::leadingInt (item));

            // A leading empty entry has no file before it and stays empty. Example: "a.pdf,,b.pdf"
            // gives a.pdf, a.pdf, b.pdf.
            juce::String previous;
            for (auto& item : splitAtCommas (filenamesText))
            {
                // An empty entry repeats the file of the section before it.
                previous = item.isEmpty() ? previous : item;
                part.partFilename.add (previous);
            }

            // Missing filenames are padded with the last one, or with empty text when there is
            // none. Example: positions "0,12,30" with filenames "s.pdf" give s.pdf three times.
            // Extra filenames beyond the positions are left as they are, and the caller drops that
            // part.
            if (part.partFilename.size() < part.partPos.size())
            {
                lines.write ("arrays not same length - more pos entries than filenames");
                const auto last = part.partFilename.isEmpty() ? juce::String() : part.partFilename.strings.getLast();
                while (part.partFilename.size() < part.partPos.size())
                    part.partFilename.add (last);
            }
            return part;
        }

        juce::String scorePartsBlock (const juce::String& text)
        {
            // The block runs from the key to the first ']'; without the key it is empty, and no
            // parts are read.
            return SongFileText::rawValue (text, "'chapScoreParts':", "]").value_or (juce::String());
        }

        bool hasAnyKey (const juce::String& text, std::initializer_list<const char*> keys)
        {
            for (auto* key : keys)
                if (SongFileText::hasKey (text, key))
                    return true;
            return false;
        }
    }

    void readScoreParts (const juce::String& text, SectionModelData& model)
    {
        model.clearScoreParts();

        // Each key keeps its own search position in the block, so the nth name is paired with the
        // nth partPos and the nth partFilename found.
        const QuotedValueScanner scanner (scorePartsBlock (text));
        size_t namePos = 0, positionsPos = 0, filenamesPos = 0;
        PlayerLog::ListLines lines ("score parts");

        while (auto name = scanner.next ("'partName':'", namePos))
        {
            // A part with no positions or filenames left is skipped. Since that key's position now
            // sits at the block's end, every later part is skipped too.
            auto positions = scanner.next ("'partPos':'", positionsPos);
            if (! positions)
                continue;
            auto filenames = scanner.next ("'partFilename':'", filenamesPos);
            if (! filenames)
                continue;

            auto part = makeScorePart (*positions, *filenames, lines);
            // Only the case of more filenames than positions reaches here, since makeScorePart
            // pads the shorter filename list.
            if (part.partFilename.size() != part.partPos.size())
            {
                // Dropped with its name, so that part names and part records stay index for index.
                lines.write ("arrays not same length - part dropped: " + *name);
                continue;
            }

            lines.write ("*** chapScorePartName = " + *name);
            model.chapScorePartName.add (*name);
            model.stemPosArray.push_back (std::move (part));
        }
    }

    void readScoreFlags (const juce::String& text, SectionModelData& model)
    {
        // Valid unless the flag is written as 0, with or without a space, or no score part was
        // read; so readScoreParts must run first.
        model.scorePosIsValid = ! hasAnyKey (text, { "'chapScorePosIsValid':0", "'chapScorePosIsValid': 0" })
                                && ! model.chapScorePartName.isEmpty();

        model.chapScoreGroupMask = 0;
        // The mask stays 0 unless a 1 or 2 flag is present; when both are written, 2 wins because
        // it is checked last.
        if (hasAnyKey (text, { "'chapScoreGroupMask':1", "'chapScoreGroupMask': 1" }))
            model.chapScoreGroupMask = 1;
        if (hasAnyKey (text, { "'chapScoreGroupMask':2", "'chapScoreGroupMask': 2" }))
            model.chapScoreGroupMask = 2;

        plog ("*** scorePosIsValid = " + juce::String ((int) model.scorePosIsValid)
              + ", chapScoreGroupMask = " + juce::String (model.chapScoreGroupMask));
    }

    void readTabs (const juce::String& text, SectionModelData& model)
    {
        model.clearTabs();
        // Both keys must be present, or the model keeps no tabs.
        if (! (SongFileText::hasKey (text, "'chapScoreTabName':'") && SongFileText::hasKey (text, "'chapScoreTabUrl':'")))
            return;

        SongFileText::ListCursor names (SongFileText::listText (text, "'chapScoreTabName':'"));
        SongFileText::ListCursor urls (SongFileText::listText (text, "'chapScoreTabUrl':'"));
        // The names list drives the loop, and each name takes the next url. A pair with either
        // side empty is dropped whole, which keeps the two model arrays the same length.
        while (! names.isEmpty())
        {
            const auto name = names.next();
            const auto url = urls.next();
            if (name.isNotEmpty() && url.isNotEmpty())
            {
                model.chapScoreTabName.add (name);
                model.chapScoreTabUrl.add (url);
            }
        }
    }

    void readSections (const juce::String& text, double songLength, SectionModelData& model)
    {
        model.clearSections();
        model.playState = 0;

        SongFileText::ListCursor times (SongFileText::listText (text, "'chapTime':'"));
        SongFileText::ListCursor names (SongFileText::listText (text, "'chapName':'"));

        // Each time closes the section opened by the time before it; -1 marks that none is open
        // yet.
        double pendingStart = -1.0;
        juce::String pendingName;
        while (! times.isEmpty())
        {
            const auto timeItem = times.next();
            const auto nameItem = names.next();
            // An empty time item is skipped, but its name was already taken, so that name is lost
            // while the names after it stay paired by position.
            if (timeItem.isEmpty())
                continue;

            const double t = SongFileText::readSeconds (timeItem);
            if (pendingStart >= 0.0)
                model.appendSection ((float) pendingStart, (float) t, pendingName.removeCharacters ("'"));
            pendingStart = t;
            pendingName = nameItem;
        }

        // The last section starts where the last appended one stopped and ends at songLength.
        // Example: times of 0, 30 and 75 seconds with names Intro, Verse and Chorus, and
        // songLength 200, give Intro 0–30, Verse 30–75 and Chorus 75–200. With one time item or
        // none, nothing was appended, so a single section runs from 0 to songLength, under the
        // first name or with an empty one.
        const float lastStart = model.stopTime.isEmpty() ? 0.0f : model.stopTime.getLast();
        model.appendSection (lastStart, (float) songLength, pendingName.removeCharacters ("'"));

        plog ("*** maxIndex = " + juce::String (model.maxIndex));
        PlayerLog::ListLines lines ("sections");
        for (int i = 0; i < model.getNumSections(); ++i)
            lines.write ("*** section " + juce::String (i) + " " + juce::String (model.startTime[i]) + " - "
                         + juce::String (model.stopTime[i]) + " " + model.chapName[i]);
    }
}

StemNames::StemSetup readMetadata (const juce::String& text, SectionModelData& model, SongMetadataTarget& target)
{
    SongMetadata::readScoreParts (text, model);
    SongMetadata::readScoreFlags (text, model);

    // The duration is read once and used both for the time bar range and as the end of the last
    // section.
    const double duration = target.getMovieDuration();
    target.setTimeBarRange (duration);

    const auto stems = StemNames::readStemSetup (text);
    // The stem count is stored as both gNumStems and gStemListLen in the shared song state, which
    // sectionsLoaded later uses to refresh the strips.
    songState().gNumStems = stems.numStems;
    songState().gStemListLen = stems.numStems;
    plog ("*** gNumStems = gStemListLen = " + juce::String (stems.numStems));
    target.layoutStemStrips (stems.numStems);
    nameStemStrips (stems.names, target);

    SongMetadata::readTabs (text, model);
    SongMetadata::readSections (text, duration, model);

    // Called last, once the sections, tabs and score parts are all in the model.
    target.sectionsLoaded (model);
    return stems;
}
