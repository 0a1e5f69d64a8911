#pragma once
#include <juce_core/juce_core.h>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

/** Work run in a forked child, for conditions a test cannot set up in its own process: a file
    size limit stands for a nearly full disk (writes past it fail, SIGXFSZ ignored as a full disk
    sends none), and a child that stays alive stands for another program writing at that moment. */
namespace ChildProcessRun
{
    struct Outcome
    {
        bool ok = false;
        juce::String error;
    };

    /** Runs work (which says whether it succeeded and why not) in a child whose files cannot
        grow past maxFileBytes. */
    inline Outcome withFileSizeLimit (rlim_t maxFileBytes, const std::function<bool (juce::String& error)>& work)
    {
        int pipeFds[2];
        if (pipe (pipeFds) != 0)
            return { false, "no pipe" };
        const pid_t child = fork();
        if (child == 0)
        {
            close (pipeFds[0]);
            signal (SIGXFSZ, SIG_IGN);
            const rlimit limit { maxFileBytes, maxFileBytes };
            juce::String error;
            const bool ok = setrlimit (RLIMIT_FSIZE, &limit) == 0 && work (error);
            const auto text = error.toStdString();
            [[maybe_unused]] auto written = write (pipeFds[1], text.data(), text.size());
            _exit (ok ? 0 : 1);
        }
        close (pipeFds[1]);
        juce::MemoryBlock report;
        char buffer[512];
        for (ssize_t n; (n = read (pipeFds[0], buffer, sizeof (buffer))) > 0;)
            report.append (buffer, (size_t) n);
        close (pipeFds[0]);
        int status = 0;
        waitpid (child, &status, 0);
        return { WIFEXITED (status) && WEXITSTATUS (status) == 0, report.toString() };
    }

    /** A child process that runs `start`, then stays alive until the object goes (or end()). */
    class Lingering
    {
    public:
        explicit Lingering (const std::function<void()>& start)
        {
            int ready[2], hold[2];
            if (pipe (ready) != 0 || pipe (hold) != 0)
                return;
            child = fork();
            if (child == 0)
            {
                close (ready[0]);
                close (hold[1]);
                start();
                close (ready[1]);
                char c;
                [[maybe_unused]] auto n = read (hold[0], &c, 1);   // returns when the parent closes its end
                _exit (0);
            }
            close (ready[1]);
            close (hold[0]);
            char c;
            [[maybe_unused]] auto n = read (ready[0], &c, 1);   // returns once start() is done
            close (ready[0]);
            release = hold[1];
        }

        ~Lingering() { end(); }

        /** Lets the child end and waits for it, so its process id is no longer in use. */
        void end()
        {
            if (child <= 0)
                return;
            close (release);
            waitpid (child, nullptr, 0);
            child = -1;
        }

    private:
        pid_t child = -1;
        int release = -1;
    };
}
