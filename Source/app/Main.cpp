#include "JUCEHelloWorldApplication.h"

static juce::JUCEApplicationBase* createApplication() { return new JUCEHelloWorldApplication(); }

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // The embedded web browser runs in a child started from this same program: not a second start.
    const bool isBrowserChild = args[0] == "--juce-gtkwebkitfork-child";

    // A second start shows its message in the running instance and ends here, without a window.
    if (! isBrowserChild && SingleInstance::handOverToRunningInstance (args.joinIntoString (" ")))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
