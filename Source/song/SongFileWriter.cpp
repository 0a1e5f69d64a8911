/*
 * Produces song metadata file text from a song's fields and its SectionModelData, and writes it to
 * disk. SongTextBuilder emits the fixed line layout either with apostrophes inside a push call or
 * with double quotes inside braces. buildSongData writes names, start times and a fresh stem block
 * once every stem line fits. buildSavedSongText also writes score positions and files and carries
 * over the old file's stem lines. saveSongFile reads the old text, rebuilds it and replaces the
 * file through AtomicFile.
 */
#include "SongFileWriter.h"
#include "SongFileText.h"
#include "StemNames.h"
#include "base/AtomicFile.h"
#include "base/PlayerLog.h"

namespace
{
    // The longest piece, in characters, that a capping builder writes for one value or list item;
    // longer values are cut, not refused.
    constexpr int maxPieceLength = 100;

    /** Writes the fixed line layout of a song file in either quoting. */
    class SongTextBuilder
    {
    public:
        SongTextBuilder (bool jsonForm, bool capPieces)
            : q (jsonForm ? "\"" : "'"), json (jsonForm), cap (capPieces) {}

        void line (const juce::String& s)    { text << s << "\n"; }

        void quotedField (const char* key, const juce::String& value, bool last = false)
        {
            // With apostrophes, quotedField ("key", "Am") writes 'key': 'Am', and last drops the
            // trailing comma, which only the final 'dlen' field uses.
            line (q + key + q + ": " + q + piece (value) + q + (last ? "" : ","));
        }

        void plainField (const char* key, const juce::String& value)
        {
            line (q + key + q + ": " + piece (value) + ",");
        }

        void urlField (const juce::String& movieName)
        {
            // The url value is always in double quotes behind a "songs/" prefix, whichever quoting
            // the builder uses.
            line (q + "url" + q + ":\"songs/" + piece (movieName) + "\",");
        }

        void listField (const char* key, const juce::StringArray& items)
        {
            juce::StringArray pieces;
            for (auto& item : items)
                pieces.add (piece (listItem (item)));
            // A list is one quoted string holding a space and then the items joined by commas:
            // names A and B give 'chapName':' A,B', on one line.
            line (q + key + q + ":" + q + " " + pieces.joinIntoString (",") + q + ",");
        }

        void header (const SongDataFields& f, const juce::String& movieName)
        {
            line (json ? "{" : "songlib.mixes.push({");
            quotedField ("mix", f.title);
            urlField (movieName);
            plainField ("vol", "200");
            plainField ("len", f.length);
            quotedField ("key", f.key);
            quotedField ("artist", f.artist);
            quotedField ("album", f.album);
            quotedField ("genre", f.genre);
            quotedField ("decade", f.decade);
            quotedField ("added", f.dateAdded);
        }

        void closing (const juce::String& songId)
        {
            // Only the song ID varies here: 'ix' is always 0 and 'dlen' always "00:00".
            plainField ("ix", "0");
            quotedField ("songId", songId);
            quotedField ("dlen", "00:00", true);
            line ({});
            line (json ? "}" : "});");
            line ({});
        }

        juce::String text;
        const juce::String q;

    private:
        // Only buildSongData caps pieces; buildSavedSongText builds with capping off and writes
        // values in full.
        juce::String piece (const juce::String& s) const { return cap ? s.substring (0, maxPieceLength) : s; }

        // A comma would split an item in two and an apostrophe can end the list early,
        // and either would shift every later item onto the wrong section.
        static juce::String listItem (const juce::String& s) { return s.removeCharacters (",'"); }

        const bool json, cap;
    };

    juce::StringArray startTimes (const SectionModelData& sections)
    {
        juce::StringArray items;
        // formatTime keeps the text independent of the process locale, e.g. 12.5 is written as
        // "12.5".
        for (auto t : sections.startTime)
            items.add (SongFileText::formatTime (t));
        return items;
    }

    juce::StringArray sectionNames (const SectionModelData& sections)
    {
        juce::StringArray items;
        // These loops run to the start-time count and read the other arrays by index; a short
        // array yields empty names or zero positions, since juce arrays give a default value past
        // their end.
        for (int i = 0; i < sections.getNumSections(); ++i)
            items.add (sections.chapName[i]);
        return items;
    }

    juce::StringArray scorePositions (const SectionModelData& sections)
    {
        juce::StringArray items;
        for (int i = 0; i < sections.getNumSections(); ++i)
            items.add (juce::String (sections.chapScorePos[i]));
        return items;
    }

    juce::StringArray scoreFiles (const SectionModelData& sections)
    {
        juce::StringArray items;
        for (int i = 0; i < sections.getNumSections(); ++i)
            items.add (sections.chapScoreFilename[i]);
        return items;
    }

    juce::Result checkStemLines (const juce::StringArray& stemNames)
    {
        for (int i = 0; i < stemNames.size(); ++i)
        {
            const auto lineLength = StemNames::stemLine (i + 1, stemNames[i], false).length();
            if (lineLength > StemNames::maxStemLineLength)
            {
                // room is the limit minus the line's length without the name: with a limit of 80
                // and 30 characters around the name, the message allows 50.
                const int room = StemNames::maxStemLineLength - (lineLength - stemNames[i].length());
                return juce::Result::fail ("The name of stem " + juce::String (i + 1) + " (\"" + stemNames[i]
                                           + "\") is too long for the song file: it may have at most "
                                           + juce::String (room) + " characters.");
            }
        }
        return juce::Result::ok();
    }

    /** The old file's 'numStems' line and every stem line after it; the default stem lines
        when the old file has no 'numStems' line. */
    juce::StringArray stemLinesToKeep (const juce::String& oldText)
    {
        juce::StringArray kept;
        bool seenNumStems = false;
        for (auto& oldLine : juce::StringArray::fromLines (oldText))
        {
            if (! seenNumStems)
            {
                // Lines before 'numStems' are dropped; that line is kept, and after it only lines
                // containing "'t".
                seenNumStems = oldLine.contains ("'numStems'");
                if (seenNumStems)
                    kept.add (oldLine);
            }
            else if (oldLine.contains ("'t"))
            {
                kept.add (oldLine);
            }
        }
        return seenNumStems ? kept : StemNames::defaultStemLines();
    }
}

juce::Result buildSongData (juce::String& out, bool jsonForm, const SongDataFields& fields,
                            const juce::String& movieName, const SectionModelData& sections,
                            const juce::StringArray& stemNames)
{
    // The check comes first, so a refused name leaves out untouched.
    const auto stemCheck = checkStemLines (stemNames);
    if (stemCheck.failed())
    {
        plog ("*** buildSongData refused: " + stemCheck.getErrorMessage());
        return stemCheck;
    }

    SongTextBuilder b (jsonForm, true);
    b.header (fields, movieName);
    b.listField ("chapName", sectionNames (sections));
    b.listField ("chapTime", startTimes (sections));
    b.line ({});
    b.quotedField ("numStems", juce::String (stemNames.size()));
    for (int i = 0; i < stemNames.size(); ++i)
        b.text << StemNames::stemLine (i + 1, stemNames[i], jsonForm);
    b.closing (fields.songId);

    out = b.text;
    return juce::Result::ok();
}

juce::String buildSavedSongText (const juce::String& oldText, const SongDataFields& fields,
                                 const juce::String& movieName, const SectionModelData& sections)
{
    SongTextBuilder b (false, false);
    // The saved form starts with an empty line and always uses apostrophe quoting.
    b.line ({});
    b.header (fields, movieName);
    b.listField ("chapName", sectionNames (sections));
    b.listField ("chapTime", startTimes (sections));
    b.listField ("chapScorePos", scorePositions (sections));
    b.listField ("chapScoreFilename", scoreFiles (sections));
    b.line ({});
    // Stem lines come from the old file, not from the model, so saving keeps the stem set-up
    // already on disk.
    for (auto& stemLine : stemLinesToKeep (oldText))
        b.line (stemLine);
    b.closing (fields.songId);
    return b.text;
}

juce::Result replaceFileContent (const juce::File& file, const juce::String& text)
{
    return AtomicFile::replaceWithText (file, text);
}

juce::Result saveSongFile (const juce::File& songFile, const SongDataFields& fields,
                           const juce::String& movieName, const SectionModelData& sections)
{
    // A missing or unreadable old file gives empty text, so the saved file gets the default stem
    // lines.
    const auto oldText = SongFileText::loadText (songFile);
    const auto result = replaceFileContent (songFile, buildSavedSongText (oldText, fields, movieName, sections));
    plog ("*** save to File " + songFile.getFullPathName() + ": "
          + (result.wasOk() ? juce::String ("ok") : result.getErrorMessage()));
    return result;
}
