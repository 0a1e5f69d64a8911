#pragma once
#include <juce_core/juce_core.h>

/** The command-line tool's commands; each returns the process exit status. */
namespace QzmCommands
{
    int run (const juce::StringArray& args);
    juce::String usage();
}
