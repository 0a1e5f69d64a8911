/*
 * Runs an external tool under a time limit and an optional cancel flag. It reports whether the
 * tool started, its exit code, its combined standard output and error capped at maxOutputBytes,
 * and whether it was cancelled or timed out. On POSIX the tool is spawned as the leader of its own
 * process group, writing to one non-blocking pipe. The loop polls the pipe and the child every 20
 * ms, kills the whole group on a stop, and afterwards kills leftover helpers and drains their
 * output for up to half a second. On Windows, juce::ChildProcess is polled the same way and its
 * output read once at the end.
 */
#include "ToolProcess.h"

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <poll.h>
 #include <signal.h>
 #include <spawn.h>
 #include <sys/wait.h>
 #include <unistd.h>
 extern char** environ;
#endif

namespace ToolProcess
{
    namespace
    {
        constexpr int pollIntervalMs = 20;
        // What helpers of an ended tool still hold open is read this long at most.
        constexpr int drainAfterEndMs = 500;

        double now() { return juce::Time::getMillisecondCounterHiRes(); }

        bool shouldStop (Outcome& outcome, const std::atomic<bool>* cancel, double deadline)
        {
            // Cancel wins: a cancel seen after the deadline reports cancelled, not timedOut.
            outcome.cancelled = cancel != nullptr && cancel->load();
            outcome.timedOut = ! outcome.cancelled && now() > deadline;
            return outcome.cancelled || outcome.timedOut;
        }
    }

#if ! JUCE_WINDOWS
    namespace
    {
        /** A child process that leads its own process group, with standard output and error on one pipe. */
        class GroupLeader
        {
        public:
            ~GroupLeader()
            {
                // A child that was not reaped is killed with its group and waited for. An early
                // return from run leaves neither a running tool nor an unreaped child.
                if (pid > 0 && ! reaped)
                {
                    killGroup();
                    waitForEnd();
                }
                if (readEnd >= 0)
                    ::close (readEnd);
            }

            bool start (const juce::StringArray& arguments)
            {
                int fds[2];
                // O_CLOEXEC keeps both ends out of other processes; the child only keeps the
                // copies dup2'd onto 1 and 2.
                if (arguments.isEmpty() || ::pipe2 (fds, O_CLOEXEC) != 0)
                    return false;
                readEnd = fds[0];
                const int writeEnd = fds[1];
                ::fcntl (readEnd, F_SETFL, ::fcntl (readEnd, F_GETFL) | O_NONBLOCK);

                // argv points into storage, which must outlive posix_spawn; argv is ended by
                // nullptr.
                std::vector<std::string> storage;
                for (auto& argument : arguments)
                    storage.push_back (argument.toStdString());
                std::vector<char*> argv;
                for (auto& argument : storage)
                    argv.push_back (argument.data());
                argv.push_back (nullptr);

                posix_spawn_file_actions_t actions;
                posix_spawn_file_actions_init (&actions);
                // Standard input is /dev/null, so a tool that reads input gets end of file instead
                // of waiting.
                posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
                posix_spawn_file_actions_adddup2 (&actions, writeEnd, 1);
                posix_spawn_file_actions_adddup2 (&actions, writeEnd, 2);

                // A group of its own, so that killing the group ends every helper the tool starts;
                // signals as a freshly started program expects them.
                posix_spawnattr_t attributes;
                posix_spawnattr_init (&attributes);
                // The child starts with no blocked signals, and SIGPIPE has its default action
                // whatever the player set for it.
                sigset_t none, defaults;
                sigemptyset (&none);
                sigemptyset (&defaults);
                sigaddset (&defaults, SIGPIPE);
                posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
                // Group 0 makes the child's own pid its group ID, which killGroup targets as -pid.
                posix_spawnattr_setpgroup (&attributes, 0);
                posix_spawnattr_setsigmask (&attributes, &none);
                posix_spawnattr_setsigdefault (&attributes, &defaults);

                // posix_spawn does not search PATH, so the first argument must be the tool's path.
                const bool started = ::posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0;
                posix_spawn_file_actions_destroy (&actions);
                posix_spawnattr_destroy (&attributes);
                ::close (writeEnd);
                if (! started)
                    pid = -1;
                return started;
            }

            bool hasEnded()
            {
                // WNOHANG returns the pid only once the child has ended, and it records its
                // status.
                if (! reaped && ::waitpid (pid, &status, WNOHANG) == pid)
                    reaped = true;
                return reaped;
            }

            void waitForEnd()
            {
                // Only EINTR retries; any other error counts as reaped, so the loop cannot spin.
                while (! reaped)
                    if (::waitpid (pid, &status, 0) == pid || errno != EINTR)
                        reaped = true;
            }

            /** The group outlives its leader while helpers are in it; its ID stays reserved until then. */
            void killGroup() const { ::kill (-pid, SIGKILL); }

            // Gives -1 while not reaped or when the child ended by a signal, as a killed tool
            // does.
            int exitCode() const { return reaped && WIFEXITED (status) ? WEXITSTATUS (status) : -1; }

            /** Reads what has arrived, waiting at most waitMs for more; false once every writer has closed the pipe. */
            bool read (int waitMs)
            {
                pollfd ready { readEnd, POLLIN, 0 };
                // A poll timeout or error counts as "still open".
                if (::poll (&ready, 1, waitMs) <= 0)
                    return true;

                char block[8192];
                const auto count = ::read (readEnd, block, sizeof (block));
                if (count > 0)
                    keep (block, (size_t) count);
                // A count of 0 is end of file and gives false; an error other than EAGAIN or EINTR
                // gives false too.
                return count > 0 || (count < 0 && (errno == EAGAIN || errno == EINTR));
            }

            void drainUntil (double deadline)
            {
                // Ends at the deadline or once the pipe is closed, whichever comes first.
                while (now() < deadline && read (pollIntervalMs)) {}
            }

            juce::String output() const { return juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getDataSize()); }

        private:
            void keep (const char* data, size_t count)
            {
                // Bytes beyond maxOutputBytes are dropped, but the pipe is still read, so a
                // talkative tool never blocks on a full pipe.
                const auto room = (size_t) maxOutputBytes - juce::jmin ((size_t) maxOutputBytes, bytes.getDataSize());
                bytes.write (data, juce::jmin (room, count));
            }

            pid_t pid = -1;
            int readEnd = -1, status = 0;
            bool reaped = false;
            juce::MemoryOutputStream bytes;
        };
    }

    Outcome run (const juce::StringArray& arguments, int timeoutMs, const std::atomic<bool>* cancel)
    {
        Outcome outcome;
        GroupLeader tool;
        // A tool that did not start leaves started false and the rest of the outcome at its
        // defaults.
        if (! tool.start (arguments))
            return outcome;
        outcome.started = true;

        const auto deadline = now() + timeoutMs;
        while (! tool.hasEnded())
        {
            if (shouldStop (outcome, cancel, deadline))
            {
                tool.killGroup();
                tool.waitForEnd();
                break;
            }
            // Once the pipe is closed, poll would return at once, so the loop sleeps instead.
            if (! tool.read (pollIntervalMs))
                juce::Thread::sleep (pollIntervalMs);   // the output is closed: only the end is awaited
        }

        // Helpers left behind end with the tool; what they printed so far is still read.
        tool.killGroup();
        // The group is killed again even after a normal end, and the drain collects what the
        // helpers wrote before dying.
        tool.drainUntil (now() + drainAfterEndMs);
        // A stopped tool keeps the outcome's default exit code, so its code is never mistaken for
        // a result.
        if (! outcome.cancelled && ! outcome.timedOut)
            outcome.exitCode = tool.exitCode();
        outcome.output = tool.output();
        return outcome;
    }
#else
    Outcome run (const juce::StringArray& arguments, int timeoutMs, const std::atomic<bool>* cancel)
    {
        Outcome outcome;
        juce::ChildProcess tool;
        if (! tool.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return outcome;
        outcome.started = true;

        const auto deadline = now() + timeoutMs;
        while (tool.isRunning())
        {
            if (shouldStop (outcome, cancel, deadline))
            {
                // Only the process itself is killed here; exit code and output are handled as on
                // POSIX, but without a drain.
                tool.kill();
                break;
            }
            juce::Thread::sleep (pollIntervalMs);
        }
        if (! outcome.cancelled && ! outcome.timedOut)
            outcome.exitCode = (int) tool.getExitCode();
        // The cap counts characters of the decoded text.
        outcome.output = tool.readAllProcessOutput().substring (0, maxOutputBytes);
        return outcome;
    }
#endif
}
