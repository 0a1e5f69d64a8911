#pragma once
#include <juce_events/juce_events.h>

/** Hands a second start of the program over to the running one.

    The framework's own hand-over does nothing on Linux, so the running instance
    listens on a loopback port that it records in the per-user program folder, and
    a second start tells it that it was started before ending. */
namespace SingleInstance
{
    /** The file that holds the running instance's port. */
    juce::File portFile();

    /** Called by a new process before anything else: true when a running instance
        took the hand-over, and this process should end. */
    bool handOverToRunningInstance (const juce::String& commandLine);

    /** Takes this user's instance lock for the life of the process; false when another
        instance of the same user holds it. */
    bool acquireUserLock();

    /** Listens for later starts while the program runs. */
    class Listener : private juce::InterprocessConnectionServer
    {
    public:
        /** onAnotherStart runs on the message thread with the new process's command line. */
        explicit Listener (std::function<void (const juce::String&)> onAnotherStart);
        ~Listener() override;

    private:
        juce::InterprocessConnection* createConnectionObject() override;

        class Connection;
        std::function<void (const juce::String&)> onAnotherStart;
        juce::OwnedArray<Connection> connections;
    };
}
