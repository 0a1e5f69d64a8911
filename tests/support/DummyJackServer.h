#pragma once
#include <juce_core/juce_core.h>
#include "engine/JackPorts.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

/** A dummy JACK server of the test's own (tests/support/dummy_jack.sh run), named uniquely and
    made this process's default server. Its clients still meet those of another server: jackd
    names a client's socket after the client and the user only, so tests that use one carry the
    CTest lock "jack" (CMakeLists.txt). */
class DummyJackServer
{
public:
    DummyJackServer() : name ("qvtest" + juce::String (getpid()) + "_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()))
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    }

    ~DummyJackServer()
    {
        stop();
        unsetenv ("JACK_DEFAULT_SERVER");
    }

    /** jackd is installed (Debian's jackd2). */
    static bool available() { return juce::File ("/usr/bin/jackd").existsAsFile(); }

    /** False when the server does not accept clients within 20 seconds (a busy machine can take
        several to start one). */
    bool start()
    {
        const auto script = scriptFile();
        if (! script.existsAsFile())
        {
            ADD_FAILURE() << "no " << script.getFullPathName() << ": set QV_DUMMY_JACK to tests/support/dummy_jack.sh";
            return false;
        }
        pid = fork();
        if (pid == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);   // a test that aborts leaves no server behind
            const int quiet = open ("/dev/null", O_WRONLY);
            dup2 (quiet, STDOUT_FILENO);
            dup2 (quiet, STDERR_FILENO);
            execl ("/bin/bash", "bash", script.getFullPathName().toRawUTF8(), "run", name.toRawUTF8(), (char*) nullptr);
            _exit (127);
        }
        const auto until = juce::Time::getMillisecondCounter() + 20000;
        while (juce::Time::getMillisecondCounter() < until)
        {
            if (JackPorts::serverRuns())
                return true;
            juce::Thread::sleep (50);
        }
        return false;
    }

    /** Stops the server as a crash or a user would (SIGTERM) and waits until it has gone. */
    void stop()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }

    const juce::String& getName() const { return name; }

private:
    static juce::File scriptFile()
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QV_DUMMY_JACK", {});
        if (fromEnvironment.isNotEmpty())
            return juce::File (fromEnvironment);
        // build/qv_tests beside tests/ in the source folder
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory().getSiblingFile ("tests/support/dummy_jack.sh");
    }

    const juce::String name;
    pid_t pid = -1;
};
