/*
 * Dispatches qzm's first argument to a command in a fixed table and passes the remaining arguments
 * on; the same table, in its order, supplies the synopsis lines of the usage text. Help words
 * print the usage to standard output.
 */
#include "QzmCommands.h"
#include "MetaCommand.h"
#include "MidiMarkersCommand.h"
#include "RenderCommand.h"
#include "SongCommands.h"
#include <iostream>

namespace QzmCommands
{
    namespace
    {
        struct Command
        {
            const char* name;
            const char* synopsis;
            std::function<int (const juce::StringArray&)> run;
        };

        const std::vector<Command>& commands()
        {
            // The table is built once on first use; each synopsis is padded so the descriptions
            // line up in the usage text.
            static const std::vector<Command> table {
                { "info",   "info SONG                   the song movie's tracks as JSON", SongCommands::info },
                { "build",  "build WAVFOLDER OUT [--pcm] a song movie from a folder of WAV stems", SongCommands::build },
                { "to-wav", "to-wav SONG OUT             the song re-encoded with PCM tracks", SongCommands::toWav },
                { "meta",   "meta FILE.js [--duration S] what the player reads from a song metadata file, as JSON", runMetaCommand },
                { "render", RenderCommand::synopsis, RenderCommand::run },
                { "midi-markers", MidiMarkersCommand::synopsis, MidiMarkersCommand::run },
            };
            return table;
        }
    }

    juce::String usage()
    {
        juce::String text = "usage: qzm COMMAND [ARGS...]\n\ncommands:\n";
        for (auto& c : commands())
            text << "  " << c.synopsis << "\n";
        text << "  --help                      show this text\n";
        return text;
    }

    int run (const juce::StringArray& args)
    {
        if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help")
        {
            std::cout << usage();
            // With no arguments the usage is printed but the exit status is 2, as for a usage
            // error; an explicit help request exits 0.
            return args.isEmpty() ? 2 : 0;
        }

        // Names must match exactly, so a different case or an abbreviation falls through to the
        // unknown-command error.
        for (auto& c : commands())
            if (args[0] == c.name)
                return c.run (juce::StringArray (args.begin() + 1, args.size() - 1));

        std::cerr << "qzm: unknown command '" << args[0] << "'; try 'qzm --help'\n";
        return 2;
    }
}
