/*
 * Tests the OSC server end to end over real UDP on loopback: commands sent with liblo, the liblo
 * command-line sender or raw datagrams must reach the recording handlers on the message thread,
 * while malformed, unknown or oversized packets are ignored. Subscribers are liblo servers of the
 * test's own, which receive the published state and then only what changed, until they
 * unsubscribe. Further tests cover a port already taken, network listening limited to allowed
 * senders, and a flood larger than the queue to the message thread. Each test picks a fresh port
 * in SetUp and must pump the message loop itself, because handler calls only run when that loop
 * turns.
 */
#include "remote/OscServer.h"
#include "LogCapture.h"
#include "OscTestPackets.h"
#include "support/WaitFor.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <lo/lo.h>

namespace
{
    // Upper bound, in milliseconds, for every wait in these tests: pumpUntil, the command-line
    // tool and the flood's log wait all give up after it.
    constexpr int patienceMs = 3000;

    /** Runs the message loop until the condition holds or the patience runs out. */
    bool pumpUntil (const std::function<bool()>& condition, const std::function<void()>& alsoEachTurn = {})
    {
        // The deadline is fixed once, so the condition plus dispatch turns together get at most
        // patienceMs before the helper reports false.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) patienceMs;
        while (! condition())
        {
            // The condition is checked before each timeout test, so one that already holds returns
            // true even when the time is up.
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;
            // Handler calls are posted to the message thread; they run only while this loop turns,
            // in slices of at most 5 ms.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            // Lets callers drain sockets the message loop does not serve, such as a Listener's
            // liblo server, once per turn.
            if (alsoEachTurn)
                alsoEachTurn();
        }
        return true;
    }

    // Binding to port 0 makes the system choose an unused loopback port; the probe socket closes
    // when it goes out of scope, leaving the port for the server under test.
    int freePort()
    {
        juce::DatagramSocket probe;
        probe.bindToPort (0, "127.0.0.1");
        return probe.getBoundPort();
    }

    /** What the test's own OSC client receives: path and first argument as text. */
    struct Listener
    {
        // Passing null for the port makes liblo choose a free one, which port() reports and which
        // subscriptions can name.
        Listener() : server (lo_server_new (nullptr, nullptr))
        {
            // A null path and null type string register one catch-all method, so every message
            // arrives in received, whatever its address or arguments.
            lo_server_add_method (server, nullptr, nullptr, &Listener::received, this);
        }
        ~Listener() { lo_server_free (server); }

        // Records each message as its path, a space and the sole argument: strings as they are,
        // floats to three decimals (1.5 becomes "1.500"), and anything else as an empty value
        // after the space.
        static int received (const char* path, const char* types, lo_arg** argv, int argc, lo_message, void* self)
        {
            juce::String value;
            if (argc == 1 && types[0] == LO_STRING)
                value = juce::String::fromUTF8 (&argv[0]->s);
            else if (argc == 1 && types[0] == LO_FLOAT)
                value = juce::String (argv[0]->f, 3);
            static_cast<Listener*> (self)->messages.add (juce::String (path) + " " + value);
            // Returning 0 tells liblo the message has been handled, so no other method is tried.
            return 0;
        }

        // Reads every datagram already waiting without blocking; lo_server_recv_noblock returns 0
        // once none is left, so a call with nothing pending returns at once.
        void poll() { while (lo_server_recv_noblock (server, 0) > 0) {} }
        int port() const { return lo_server_get_port (server); }

        lo_server server;
        juce::StringArray messages;
    };

    class OscServerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            port = freePort();
            ASSERT_GT (port, 0);
            // All sends through send() go to the server's port on loopback through this address;
            // TearDown frees it.
            target = lo_address_new ("127.0.0.1", juce::String (port).toRawUTF8());
        }
        void TearDown() override { lo_address_free (target); }

        // The first handler takes action ids and the second song indices; both log into calls
        // through record, so tests compare one ordered list such as "action stop" or "song 2".
        OscServer::Handlers recordingHandlers()
        {
            return { [this] (const juce::String& id) { record ("action " + id); },
                     [this] (int index) { record ("song " + juce::String (index)); } };
        }

        void record (const juce::String& call)
        {
            calls.add (call);
            // Latches false the first time any handler runs off the message thread, so a single
            // stray call fails the thread check.
            allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        }

        void send (const std::string& path, const std::vector<OscTestPackets::Arg>& args = {})
        {
            // The liblo message from OscTestPackets belongs to this helper and is freed once
            // lo_send_message has serialised it.
            lo_message m = OscTestPackets::message (args);
            ASSERT_GE (lo_send_message (target, path.c_str(), m), 0);
            lo_message_free (m);
        }

        // Writes the bytes straight to the port without liblo, so packets no OSC library would
        // build, such as plain text or oversized ones, reach the server.
        void sendRaw (const void* data, size_t size)
        {
            juce::DatagramSocket socket;
            socket.write ("127.0.0.1", port, data, (int) size);
        }

        int port = 0;
        lo_address target = nullptr;
        juce::StringArray calls;
        bool allOnMessageThread = true;
    };
}

TEST_F (OscServerTest, CommandsOverUdpRunTheirHandlersOnTheMessageThread)
{
    OscServer server (recordingHandlers());
    ASSERT_TRUE (server.start (port, false)) << server.getLastError();
    EXPECT_TRUE (server.isRunning());

    // Song selection is one-based over OSC: argument 3 arrives at the handler as index 2, and a
    // float of 1.0 on the loop path counts as a press.
    send ("/quorvane/section/next");
    send ("/quorvane/song/select", { 3 });
    send ("/quorvane/loop", { 1.0f });
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() >= 3; })) << calls.joinIntoString (", ");
    EXPECT_EQ (calls, juce::StringArray ({ "action nextSection", "song 2", "action loopMode" }));
    EXPECT_TRUE (allOnMessageThread);
}

TEST_F (OscServerTest, TheCommandLineToolDrivesIt)
{
    OscServer server (recordingHandlers());
    ASSERT_TRUE (server.start (port, false)) << server.getLastError();

    // Each argument list is appended to the host and port, so the second run is oscsend with type
    // "i" and value 12, which must reach the handler as song 11.
    for (const auto& args : { juce::StringArray { "/quorvane/play" }, juce::StringArray { "/quorvane/song/select", "i", "12" } })
    {
        juce::StringArray command { "oscsend", "127.0.0.1", juce::String (port) };
        command.addArray (args);
        juce::ChildProcess tool;
        ASSERT_TRUE (tool.start (command)) << "oscsend (liblo-tools) is missing";
        ASSERT_TRUE (tool.waitForProcessToFinish (patienceMs));
        // A non-zero exit means the tool itself failed to send, so its output is shown instead of
        // the later timeout.
        ASSERT_EQ (tool.getExitCode(), 0u) << tool.readAllProcessOutput();
    }
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() >= 2; })) << calls.joinIntoString (", ");
    EXPECT_EQ (calls, juce::StringArray ({ "action playPause", "song 11" }));
}

TEST_F (OscServerTest, BadMessagesAreIgnoredAndTheServerCarriesOn)
{
    OscServer server (recordingHandlers());
    ASSERT_TRUE (server.start (port, false)) << server.getLastError();

    // Each of these is refused: a string index, index 0 below the one-based range, a missing
    // index, an unknown path, and a press value of zero.
    send ("/quorvane/song/select", { std::string ("3") });
    send ("/quorvane/song/select", { 0 });
    send ("/quorvane/song/select");
    send ("/quorvane/unknown");
    send ("/quorvane/play", { 0.0f });   // a button's release
    const std::string garbage = "not an OSC packet at all";
    sendRaw (garbage.data(), garbage.size());
    // Larger than any packet taken, though it starts as a valid command.
    auto oversized = OscTestPackets::packet ("/quorvane/go");
    // Padding with zero bytes keeps the valid start while taking the datagram 200 bytes past the
    // largest accepted size.
    oversized.resize (OscCommand::maxPacketBytes + 200, 0);
    sendRaw (oversized.data(), oversized.size());
    send ("/quorvane/stop");

    // Datagrams on loopback arrive in order: once the last one is handled, the others were refused.
    ASSERT_TRUE (pumpUntil ([&] { return calls.contains ("action stop"); })) << calls.joinIntoString (", ");
    // Comparing the whole list, not just membership, proves that none of the earlier packets
    // produced a call.
    EXPECT_EQ (calls, juce::StringArray ({ "action stop" }));
}

TEST_F (OscServerTest, PacketsSentBackToBackStaySeparate)
{
    OscServer server (recordingHandlers());
    ASSERT_TRUE (server.start (port, false)) << server.getLastError();

    // As fast as one socket sends: many wait in the server's socket together, each its own command.
    constexpr int songs = 60;   // within what the queue to the message thread holds
    // Packets are built before sending so the write loop is tight and the datagrams queue up in
    // the server's socket together.
    std::vector<std::vector<uint8_t>> packets;
    for (int song = 1; song <= songs; ++song)
        packets.push_back (OscTestPackets::packet ("/quorvane/song/select", { song }));
    juce::DatagramSocket sender;
    for (const auto& p : packets)
        sender.write ("127.0.0.1", port, p.data(), (int) p.size());

    ASSERT_TRUE (pumpUntil ([&] { return calls.size() >= songs; })) << calls.size() << ": " << calls.joinIntoString (", ");
    // One-based songs 1 to 60 must come out as indices 0 to 59 in send order, with none merged,
    // lost or repeated.
    for (int i = 0; i < songs; ++i)
        EXPECT_EQ (calls[i], "song " + juce::String (i));
}

TEST_F (OscServerTest, SubscribersGetTheStateAsItChangesUntilTheyUnsubscribe)
{
    OscServer server (recordingHandlers());
    ASSERT_TRUE (server.start (port, false)) << server.getLastError();
    // State published before anyone subscribes is what each new subscriber gets first.
    server.publish ("Song A", "Intro", 1.5);

    // The first subscribes from its own port, the second names the port to send to.
    Listener fromSender, byPort;
    // lo_send_from sends through the Listener's own socket, so the server sees that listener's
    // port as the sender and can reply to it without any argument.
    lo_send_from (target, fromSender.server, LO_TT_IMMEDIATE, "/quorvane/subscribe", "");
    // The integer argument names the port that receives the state; the message itself leaves from
    // the fixture's target.
    send ("/quorvane/subscribe", { byPort.port() });
    const juce::StringArray state { "/quorvane/song Song A", "/quorvane/section Intro", "/quorvane/position 1.500" };
    // The message loop never serves the listeners' sockets, so each pump turn drains both of them.
    auto pollBoth = [&] { fromSender.poll(); byPort.poll(); };
    ASSERT_TRUE (pumpUntil ([&] { return fromSender.messages.size() >= 3 && byPort.messages.size() >= 3; }, pollBoth))
        << fromSender.messages.joinIntoString (", ") << " | " << byPort.messages.joinIntoString (", ");
    EXPECT_EQ (fromSender.messages, state);
    EXPECT_EQ (byPort.messages, state);

    // Only what changed goes out.
    fromSender.messages.clear();
    // Only the section differs from the last publish, so a single section message is expected
    // rather than the full three.
    server.publish ("Song A", "Chorus", 1.5);
    ASSERT_TRUE (pumpUntil ([&] { return fromSender.messages.size() >= 1; }, pollBoth));
    EXPECT_EQ (fromSender.messages, juce::StringArray ({ "/quorvane/section Chorus" }));

    lo_send_from (target, fromSender.server, LO_TT_IMMEDIATE, "/quorvane/unsubscribe", "");
    // The unsubscribe is handled on the message thread once a command after it has been.
    send ("/quorvane/stop");
    ASSERT_TRUE (pumpUntil ([&] { return calls.contains ("action stop"); }));
    fromSender.messages.clear();
    byPort.messages.clear();
    server.publish ("Song B", "Chorus", 1.5);
    ASSERT_TRUE (pumpUntil ([&] { return byPort.messages.contains ("/quorvane/song Song B"); }, pollBoth));
    // Leaves time for any message that would still reach the unsubscribed listener before its
    // socket is read a last time.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    fromSender.poll();
    EXPECT_TRUE (fromSender.messages.isEmpty()) << fromSender.messages.joinIntoString (", ");
}

TEST_F (OscServerTest, APortInUseIsReportedAndAStoppedServerFreesItsPort)
{
    // Another program holds the port.
    lo_server other = lo_server_new (juce::String (port).toRawUTF8(), nullptr);
    ASSERT_NE (other, nullptr);
    OscServer server (recordingHandlers());
    EXPECT_FALSE (server.start (port, false));
    EXPECT_FALSE (server.isRunning());
    EXPECT_TRUE (server.getLastError().contains (juce::String (port))) << server.getLastError();
    EXPECT_TRUE (server.getLastError().contains ("in use") || server.getLastError().contains ("using it"));
    lo_server_free (other);

    // Starting again on the same object after a failure must succeed and clear the earlier error.
    ASSERT_TRUE (server.start (port, false)) << server.getLastError();
    EXPECT_TRUE (server.getLastError().isEmpty());

    // A second server of ours cannot take it either, until the first stops.
    OscServer second (recordingHandlers());
    // The second server asks for network listening on the port the first already holds, which must
    // fail until the first stops.
    EXPECT_FALSE (second.start (port, true));
    server.stop();
    EXPECT_FALSE (server.isRunning());
    ASSERT_TRUE (second.start (port, true)) << second.getLastError();

    // The command is handled by the second server, proving the stopped one released the port and
    // the new one is live.
    send ("/quorvane/go");
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() >= 1; }));
    EXPECT_EQ (calls, juce::StringArray ({ "action go" }));

    // Port 0 is refused, with a non-empty error.
    EXPECT_FALSE (server.start (0, false));
    EXPECT_FALSE (server.getLastError().isEmpty());
}

TEST_F (OscServerTest, BeyondThisComputerOnlyTheAllowedSendersAreHeardOnTheNetwork)
{
    juce::IPAddress outside;
    // Keeps the last non-loopback IPv4 address the machine reports, if any.
    for (const auto& address : juce::IPAddress::getAllAddresses())
        if (! address.isIPv6 && address.address[0] != 127 && ! address.isNull())
            outside = address;
    if (outside.isNull())
        GTEST_SKIP() << "this machine has no address beyond loopback";

    // Sent to the machine's own network address, a packet comes from that address, not loopback.
    const auto outsideAddress = *NetworkAddress::parse (outside.toString().toStdString());
    lo_address toOutside = lo_address_new (outside.toString().toRawUTF8(), juce::String (port).toRawUTF8());
    // Commands and state from beyond this computer come through only with network listening on and
    // the sender in the allowed list, the last of the four cases.
    const struct { bool network; bool allowed; bool heard; } cases[] {
        { false, false, false }, { false, true, false }, { true, false, false }, { true, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.network ? "network" : "this computer") + (c.allowed ? ", allowed" : ""));
        calls.clear();
        // A fresh server per case on the same port, destroyed at the end of each iteration so the
        // next can bind.
        OscServer server (recordingHandlers());
        ASSERT_TRUE (server.start (port, c.network, c.allowed ? std::vector<NetworkAddress> { outsideAddress }
                                                               : std::vector<NetworkAddress> {})) << server.getLastError();
        server.publish ("Song A", "Intro", 1.5);
        Listener subscriber;
        lo_send_from (toOutside, subscriber.server, LO_TT_IMMEDIATE, "/quorvane/subscribe", "");
        lo_send (toOutside, "/quorvane/next", "");
        // Loopback senders are always heard, so this command is the end marker for each case
        // whether or not the outside ones were refused.
        send ("/quorvane/previous");   // from loopback: always heard, and after the others
        ASSERT_TRUE (pumpUntil ([&] { return calls.contains ("action previousSong"); }, [&] { subscriber.poll(); }));
        EXPECT_EQ (calls.contains ("action nextSong"), c.heard);
        EXPECT_EQ (subscriber.messages.contains ("/quorvane/song Song A"), c.heard);   // no state for a stranger
    }
    lo_address_free (toOutside);
}

TEST_F (OscServerTest, AFloodBeyondWhatTheMessageThreadTakesIsDroppedWithOneLogLine)
{
    LogCapture log;
    {
        // The server lives in an inner scope so it stops before the log capture that records its
        // lines.
        OscServer server (recordingHandlers());
        ASSERT_TRUE (server.start (port, false)) << server.getLastError();
        const auto packet = OscTestPackets::packet ("/quorvane/tempo/up");
        juce::DatagramSocket sender;
        // Nothing pumps the message loop while these 400 packets arrive, so posted commands pile
        // up until the queue to the message thread is full.
        for (int i = 0; i < 400; ++i)
            sender.write ("127.0.0.1", port, packet.data(), (int) packet.size());
        // waitFor only waits on the log condition, so the message thread stays idle until more
        // than one OSC line, including the first drop report, has been written.
        ASSERT_TRUE (waitFor ([&] { return log.count ("OSC: ") > 1; }, patienceMs));   // the first dropped one
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_LT (calls.size(), 400);
        // However many packets were dropped, the drop is reported in exactly one line.
        EXPECT_EQ (log.count ("dropped: they came faster than the player takes them"), 1);
    }
}
