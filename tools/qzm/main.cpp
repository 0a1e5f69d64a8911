#include "QzmCommands.h"

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));   // file names and texts arrive as UTF-8
    return QzmCommands::run (args);
}
