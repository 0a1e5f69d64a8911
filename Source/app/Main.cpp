#include "JUCEHelloWorldApplication.h"
#include <csignal>
#include <sys/prctl.h>

static juce::JUCEApplicationBase* createApplication() { return new JUCEHelloWorldApplication(); }

int main (int argc, char* argv[])
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // The web browser's helper is this program started again by the framework. The program
    // does not always end it (its browsers may outlive the window), and a helper left behind
    // spins on its closed pipe: it goes when the program goes.
    if (args[0] == SingleInstance::browserHelperArgument)
        prctl (PR_SET_PDEATHSIG, SIGKILL);

    // A second start shows its message in the running instance and ends here, without a window.
    if (SingleInstance::handOverToRunningInstance (args.joinIntoString (" ")))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
