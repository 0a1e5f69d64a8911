#include "JUCEHelloWorldApplication.h"
#include "JoinCommand.h"
#if JUCE_LINUX
 #include <csignal>
 #include <malloc.h>
 #include <sys/prctl.h>
#endif

static juce::JUCEApplicationBase* createApplication() { return new JUCEHelloWorldApplication(); }

int main (int argc, char* argv[])
{
    // Two heaps for all threads. With one per thread (up to eight a core), each song's loading
    // and preloading threads left freed memory resident in heaps of their own, and memory grew
    // all evening. Buffers of a megabyte or more (a song's stream rings, its stretchers') are
    // mapped on their own, so that a closed song gives their memory back instead of leaving
    // holes in the heaps.
   #if JUCE_LINUX
    mallopt (M_ARENA_MAX, 2);
    mallopt (M_MMAP_THRESHOLD, 1 << 20);
   #endif

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // Joining the band's song service needs no window (install scripts, a terminal).
    if (args[0] == JoinCommand::option)
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        return JoinCommand::run (args[1]);
    }

    // The embedded web browser runs in a child started from this same program: not a second start.
    const bool isBrowserChild = args[0] == "--juce-gtkwebkitfork-child";
    // The program does not always end that child (its browsers may outlive the window), and a
    // child left behind spins on its closed pipe: it goes when the program goes.
   #if JUCE_LINUX
    if (isBrowserChild)
        prctl (PR_SET_PDEATHSIG, SIGKILL);
   #endif

    // A second start shows its message in the running instance and ends here, without a window.
    if (! isBrowserChild && SingleInstance::handOverToRunningInstance (args.joinIntoString (" ")))
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
