/*
 * Serves OSC over UDP. start binds the socket and starts a thread. The thread filters senders,
 * parses each packet into a command and queues it for the message thread. perform applies
 * commands: it runs actions, selects songs and keeps the subscriber list. publish sends
 * subscribers the song, section and position packets built from what the state feed reports. stop
 * ends the thread and forgets the socket, the queue and the subscribers, so start can run again.
 */
#include "OscServer.h"
#include "base/PlayerLog.h"

namespace
{
    // stop waits ten of these intervals for the thread to end.
    constexpr int pollIntervalMs = 100;   // how soon the thread notices stop()

    juce::MemoryBlock packetOf (const char* path, lo_message message)
    {
        size_t size = 0;
        void* bytes = lo_message_serialise (message, path, nullptr, &size);
        // A failed serialisation gives an empty block, which sendTo skips.
        juce::MemoryBlock packet (bytes, bytes != nullptr ? size : 0);
        std::free (bytes);
        // The message is freed here, so a caller must not use it after passing it in.
        lo_message_free (message);
        return packet;
    }

    juce::MemoryBlock stringPacket (const char* path, const juce::String& text)
    {
        lo_message message = lo_message_new();
        lo_message_add_string (message, text.toRawUTF8());
        return packetOf (path, message);
    }
}

OscServer::OscServer (Handlers h) : juce::Thread ("OSC server"), handlers (std::move (h)) {}

OscServer::~OscServer()
{
    stop();
}

bool OscServer::start (int port, bool onNetwork, std::vector<NetworkAddress> senders)
{
    // Any earlier socket and thread are released first, so a restart can bind again.
    stop();
    if (port < 1 || port > 65535)
    {
        lastError = "The OSC port must be a number from 1 to 65535.";
        return false;
    }

    auto newSocket = std::make_unique<juce::DatagramSocket> (false);
    // The framework marks its sockets reusable; then a port already taken would seem to open.
    newSocket->setEnablePortReuse (false);
    // An empty address binds on every interface; otherwise only loopback is bound.
    if (! newSocket->bindToPort (port, onNetwork ? juce::String() : juce::String ("127.0.0.1")))
    {
        lastError = "The OSC port " + juce::String (port) + " cannot be opened: another program may be using it.";
        plog ("OSC: " + lastError);
        return false;
    }

    lastError = {};
    // The socket and the sender rules are in place before startThread, since run and receivePacket
    // read them.
    socket = std::move (newSocket);
    network = onNetwork;
    allowedSenders = std::move (senders);
    startThread();
    plog ("OSC: listening on port " + juce::String (port)
          + (onNetwork ? " (the network: this computer and " + juce::String ((int) allowedSenders.size()) + " allowed senders)"
                       : " (this computer only)"));
    return true;
}

void OscServer::stop()
{
    if (socket == nullptr)
        return;
    stopThread (10 * pollIntervalMs);
    socket.reset();
    queue.clear();
    subscribers.clear();
}

bool OscServer::isRunning() const
{
    return socket != nullptr && isThreadRunning();
}

juce::String OscServer::getLastError() const
{
    return lastError;
}

//==============================================================================
void OscServer::run()
{
    while (! threadShouldExit())
    {
        // A positive result means a datagram waits, 0 means the interval passed, and a negative
        // result is an error.
        const auto ready = socket->waitUntilReady (true, pollIntervalMs);
        if (ready > 0)
            receivePacket();
        else if (ready < 0)
            wait (10);   // a pending socket error, cleared by the check: no busy loop, no long delay
    }
}

void OscServer::receivePacket()
{
    // One byte more than allowed shows an oversized packet, which the system would cut short.
    char buffer[OscCommand::maxPacketBytes + 1];
    Received received;
    // Not blocking: one datagram, whatever its size.
    const auto size = socket->read (buffer, (int) sizeof (buffer), false, received.senderAddress, received.senderPort);
    // The sender is checked before any parsing, so refused senders cost only the read.
    if (size <= 0 || ! OscCommand::acceptsSender (received.senderAddress.toStdString(), network, allowedSenders))
        return;

    // A datagram longer than allowed reads as 1025 bytes, and parsePacket refuses anything over
    // 1024.
    received.command = OscCommand::parsePacket (buffer, (size_t) size);
    if (received.command.kind != OscCommand::Kind::none)
        queue.push (std::move (received));   // a flood beyond what the message thread has taken is dropped
}

void OscServer::perform (const Received& received)
{
    const auto& command = received.command;
    // (Un)subscribing names a port, or else means the port the message came from.
    const OscSubscriberList::Subscriber subscriber { received.senderAddress,
                                                     command.value != 0 ? command.value : received.senderPort };
    switch (command.kind)
    {
        case OscCommand::Kind::action:
            if (handlers.runAction)
                handlers.runAction (command.actionId);
            break;
        case OscCommand::Kind::selectSong:
            if (handlers.selectSong)
                handlers.selectSong (command.value);
            break;
        case OscCommand::Kind::subscribe:
            subscribers.add (subscriber);
            // A new subscriber gets the current state at once rather than waiting for the next
            // change.
            sendTo (packetsOf (feed.current()), subscriber);
            break;
        case OscCommand::Kind::unsubscribe:
            subscribers.remove (subscriber);
            break;
        case OscCommand::Kind::none:
            break;
    }
}

//==============================================================================
void OscServer::publish (const juce::String& song, const juce::String& section, double positionSeconds)
{
    const auto update = feed.next (song, section, positionSeconds, juce::Time::getMillisecondCounterHiRes());
    // The feed is advanced even without a socket; nothing is sent when it reports no change.
    if (update.isEmpty() || socket == nullptr)
        return;
    const auto packets = packetsOf (update);
    for (const auto& subscriber : subscribers.all())
        sendTo (packets, subscriber);
}

std::vector<juce::MemoryBlock> OscServer::packetsOf (const OscStateFeed::Update& update)
{
    std::vector<juce::MemoryBlock> packets;
    // Each part that the update holds becomes its own packet, so there are at most three.
    if (update.song)
        packets.push_back (stringPacket ("/quorvane/song", *update.song));
    if (update.section)
        packets.push_back (stringPacket ("/quorvane/section", *update.section));
    if (update.positionSeconds)
    {
        lo_message message = lo_message_new();
        // The position goes out as a 32-bit float.
        lo_message_add_float (message, *update.positionSeconds);
        packets.push_back (packetOf ("/quorvane/position", message));
    }
    return packets;
}

void OscServer::sendTo (const std::vector<juce::MemoryBlock>& packets, const OscSubscriberList::Subscriber& subscriber)
{
    if (socket == nullptr)
        return;
    for (const auto& packet : packets)
        if (! packet.isEmpty())
            socket->write (subscriber.ipAddress, subscriber.port, packet.getData(), (int) packet.getSize());
}
