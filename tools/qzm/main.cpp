#include "QzmCommands.h"

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);
    return QzmCommands::run (args);
}
