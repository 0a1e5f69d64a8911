/*
 * Turns a stem folder's name into the import dialog's starting fields. Every field but the song ID
 * first gets a placeholder word. A name holding a tab is then read as spreadsheet cells. Otherwise
 * quotes are stripped and the name goes to the library-name reader when it holds both marker
 * words, or to the credited-name reader when it holds both parentheses. Each reader overwrites
 * only the fields it finds, so the rest keep their placeholders.
 */
#include "FolderNameParser.h"

namespace
{
    void setPlaceholders (SongImportFields& f)
    {
        f.title = "title";
        f.artist = "artist";
        f.key = "key";
        f.bpm = "bpm";
        f.genre = "genre";
        f.decade = "decade";
    }

    void parseSpreadsheetRow (const juce::String& name, SongImportFields& f)
    {
        juce::StringArray cells;
        // Double quotes group a cell, so a tab inside quotes does not split it. Cells past the
        // row's end read as empty strings, and cells 1 and 2 are skipped.
        cells.addTokens (name, "\t", "\"");
        for (auto& cell : cells)
            cell = cell.unquoted();

        f.songId = cells[0].replace ("_0301", "");
        f.title = cells[3];
        f.artist = cells[4];
        f.key = cells[5];
        f.bpm = cells[6];
        f.genre = cells[7];
        f.decade = cells[8];
    }

    bool isMusicLibraryName (const juce::String& name)
    {
        return name.containsIgnoreCase ("corvel") && name.containsIgnoreCase ("music");
    }

    void parseMusicLibraryName (const juce::String& name, SongImportFields& f)
    {
        // Example: "Song-A-minor-x" gives first 4 and last 12, so the title is "Song" and the key
        // "A minor". A name with no dash, or one starting with a dash, keeps the whole name as
        // title.
        const int first = name.indexOfChar ('-');
        const int last = name.lastIndexOfChar ('-');
        f.title = name;
        if (first >= 1)
        {
            f.title = name.substring (0, first);
            if (last >= 1)
                f.key = name.substring (first + 1, last).replaceCharacter ('-', ' ');
        }
    }

    juce::String capitaliseWords (const juce::String& text)
    {
        juce::StringArray words;
        words.addTokens (text, " ", {});
        words.removeEmptyStrings();
        for (auto& w : words)
            w = w.substring (0, 1).toUpperCase() + w.substring (1);
        return words.joinIntoString (" ");
    }

    juce::String numberPart (const juce::String& text)
    {
        auto digits = text.retainCharacters ("01234567890.");
        while (digits.endsWithChar ('.'))
            digits = digits.dropLastCharacters (1);
        return digits;
    }

    void parseCreditedName (const juce::String& name, SongImportFields& f)
    {
        const int open = name.indexOfChar ('(');
        const int close = name.indexOfChar (')');
        f.title = name;
        if (open < 1)
            return;

        f.title = capitaliseWords (name.substring (0, open).trim());
        if (close < 1)
            return;
        if (close > open)
            f.artist = name.substring (open + 1, close).trim();

        juce::StringArray tokens;
        // Example: "my song (Band) - C - 120bpm - Rock - 80s" gives title "My Song" and artist
        // "Band". The tail from ')' splits into ") ", " C ", " 120bpm ", " Rock " and " 80s", so
        // token 0 is skipped and key, BPM "120", genre and decade follow. Fewer than five tokens
        // leave those as placeholders.
        tokens.addTokens (name.substring (close).trim(), "-,", {});
        if (tokens.size() < 5)
            return;
        f.key = tokens[1].trim();
        f.bpm = numberPart (tokens[2]);
        f.genre = tokens[3].trim();
        f.decade = tokens[4].trim();
    }
}

void parseFolderName (const juce::String& folderName, SongImportFields& fields)
{
    setPlaceholders (fields);

    if (folderName.containsChar ('\t'))
    {
        parseSpreadsheetRow (folderName, fields);
        return;
    }

    const auto name = folderName.removeCharacters ("\"").trim().removeCharacters ("'").trim();
    if (isMusicLibraryName (name))
        parseMusicLibraryName (name, fields);
    else if (name.containsChar ('(') && name.containsChar (')'))
        parseCreditedName (name, fields);
}
