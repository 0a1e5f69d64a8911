/*
 * Keeps one running instance per user. A new process first tries handOverToRunningInstance, which
 * reads the port recorded in portFile and sends a greeting plus its command line over loopback.
 * The running instance's Listener accepts each connection and passes that command line to its
 * callback. acquireUserLock uses an interprocess lock named from a hash of the app data folder
 * path. Both ends use the same magic value for message framing; messages framed with another value
 * are not accepted.
 */
#include "SingleInstance.h"
#include "base/AppFolders.h"

namespace SingleInstance
{
    static constexpr juce::uint32 magic = 0x51564931;   // "QVI1"
    static constexpr auto greeting = "another-instance-started";

    juce::File portFile()
    {
        return AppFolders::getAppDataFolder().getChildFile ("instance.port");
    }

    namespace
    {
        struct Sender : juce::InterprocessConnection
        {
            Sender() : juce::InterprocessConnection (false, magic) {}
            ~Sender() override { disconnect(); }
            void connectionMade() override {}
            void connectionLost() override {}
            void messageReceived (const juce::MemoryBlock&) override {}
        };
    }

    bool acquireUserLock()
    {
        // Static, so the lock is held until the process exits and repeated calls reuse it.
        // enter(0) does not wait.
        static juce::InterProcessLock lock ("QuorvaneInstance_"
                                            + juce::String::toHexString (AppFolders::getAppDataFolder().getFullPathName().hashCode64()));
        return lock.enter (0);
    }

    bool handOverToRunningInstance (const juce::String& commandLine)
    {
        // A missing file or non-numeric content gives 0 here, so no connection is tried.
        const int port = portFile().loadFileAsString().trim().getIntValue();
        if (port <= 0)
            return false;

        Sender sender;
        // Waits at most 1000 ms for the connection.
        if (! sender.connectToSocket ("127.0.0.1", port, 1000))
            return false;

        // The message is the greeting, a newline, then the command line unchanged, which may
        // itself contain newlines.
        juce::String message = juce::String (greeting) + "\n" + commandLine;
        return sender.sendMessage (juce::MemoryBlock (message.toRawUTF8(), message.getNumBytesAsUTF8()));
    }

    class Listener::Connection : public juce::InterprocessConnection
    {
    public:
        explicit Connection (Listener& l) : juce::InterprocessConnection (true, magic), owner (l) {}
        ~Connection() override { disconnect(); }

        void connectionMade() override {}
        void connectionLost() override {}

        void messageReceived (const juce::MemoryBlock& data) override
        {
            auto text = data.toString();
            // Only the text before the first newline is compared, so everything after it is passed
            // on intact.
            if (text.upToFirstOccurrenceOf ("\n", false, false) == greeting && owner.onAnotherStart != nullptr)
                owner.onAnotherStart (text.fromFirstOccurrenceOf ("\n", false, false));
        }

    private:
        Listener& owner;
    };

    Listener::Listener (std::function<void (const juce::String&)> callback)
        : onAnotherStart (std::move (callback))
    {
        // Port 0 lets the system choose a free port. The file is written only if binding
        // succeeded.
        if (beginWaitingForSocket (0, "127.0.0.1"))
            portFile().replaceWithText (juce::String (getBoundPort()));
    }

    Listener::~Listener()
    {
        stop();
        // The file is deleted only if it still names this listener's port, so a record written by
        // another instance is left in place.
        if (portFile().loadFileAsString().trim().getIntValue() == getBoundPort())
            portFile().deleteFile();
        connections.clear();
    }

    juce::InterprocessConnection* Listener::createConnectionObject()
    {
        // Held in connections, which deletes them when the listener is destroyed.
        return connections.add (new Connection (*this));
    }
}
