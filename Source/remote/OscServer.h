#pragma once
#include "CommandQueue.h"
#include "OscCommand.h"
#include "OscStateFeed.h"
#include "OscSubscriberList.h"
#include <juce_events/juce_events.h>
#include <functional>
#include <memory>

/** OSC over UDP: commands in, the player's state out to the clients that subscribe.

    A thread of its own receives the packets; each is read by OscCommand, and what it asks is
    queued (bounded, as the web remote's commands) for the message thread, where the handlers
    run. The thread never calls a handler nor touches the player. The socket listens on
    127.0.0.1 unless the network was chosen; OSC carries no password, so even then only this
    computer and the allowed senders are heard, and only they can subscribe.

    /quorvane/song/select takes the set list row as the list numbers it (the first row is 1);
    the handler gets the row counted from 0.

    Message thread only, apart from its own receiving thread. */
class OscServer : private juce::Thread
{
public:
    struct Handlers
    {
        std::function<void (const juce::String& actionId)> runAction;   ///< a key map action id
        std::function<void (int index)> selectSong;                     ///< the set list row, from 0
    };

    explicit OscServer (Handlers);
    ~OscServer() override;

    /** Opens the port (restarting if running); false with getLastError() when it cannot be opened.
        On the network, allowedSenders are heard beside this computer. */
    bool start (int port, bool network, std::vector<NetworkAddress> allowedSenders = {});
    void stop();
    bool isRunning() const;
    juce::String getLastError() const;

    /** The player's state as it is now; the subscribers are sent what changed (the position at
        most ten times a second), and a new subscriber gets the whole state. */
    void publish (const juce::String& song, const juce::String& section, double positionSeconds);

private:
    /** A command and where it came from, as queued for the message thread. */
    struct Received
    {
        OscCommand command;
        juce::String senderAddress;
        int senderPort = 0;
    };

    static constexpr int queueSize = 64;

    void run() override;
    void receivePacket();
    void perform (const Received&);
    void sendTo (const std::vector<juce::MemoryBlock>& packets, const OscSubscriberList::Subscriber&);
    static std::vector<juce::MemoryBlock> packetsOf (const OscStateFeed::Update&);

    Handlers handlers;
    std::unique_ptr<juce::DatagramSocket> socket;
    bool network = false;                        // set before the thread starts, read by it
    std::vector<NetworkAddress> allowedSenders;  // likewise
    OscStateFeed feed;
    OscSubscriberList subscribers;
    juce::String lastError;
    CommandQueue<Received> queue { queueSize, "OSC", [this] (const Received& r) { perform (r); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscServer)
};
