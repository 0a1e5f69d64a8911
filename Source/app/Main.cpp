#include "JUCEHelloWorldApplication.h"

static juce::JUCEApplicationBase* createApplication() { return new JUCEHelloWorldApplication(); }

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // A second start shows its message in the running instance and ends here, without a window.
    if (SingleInstance::handOverToRunningInstance (args.joinIntoString (" ")))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
