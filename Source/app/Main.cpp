#include "JUCEHelloWorldApplication.h"

static juce::JUCEApplicationBase* createApplication() { return new JUCEHelloWorldApplication(); }

// JUCE runs the web browser's helper as a second start of this program: it belongs to the
// running instance and must reach JUCE's own main, not be handed over to it.
static bool isWebBrowserHelper (int argc, char* argv[])
{
    return argc >= 2 && juce::String (argv[1]) == "--juce-gtkwebkitfork-child";
}

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // A second start shows its message in the running instance and ends here, without a window.
    if (! isWebBrowserHelper (argc, argv) && SingleInstance::handOverToRunningInstance (args.joinIntoString (" ")))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
