/*
 * Checks OscCommand, which turns an OSC packet into a command: an action id, a song row, a
 * subscribe or unsubscribe with a port, or Kind::none for anything else. Packets are built by
 * OscTestPackets and read through parsePacket. One table of address cases drives both the parsing
 * test and the check that every action id is known to StageActions. Further tests feed damaged
 * bytes and null inputs, and check which sender addresses acceptsSender lets through.
 */
#include "remote/OscCommand.h"
#include "control/StageActions.h"
#include "OscTestPackets.h"
#include <gtest/gtest.h>
#include <limits>

using OscTestPackets::Arg;
using OscTestPackets::packet;
using Kind = OscCommand::Kind;

namespace
{
    // Hands the whole buffer and its size to parsePacket.
    OscCommand parseBytes (const std::vector<uint8_t>& bytes)
    {
        return OscCommand::parsePacket (bytes.data(), bytes.size());
    }

    // One address case: value holds the song row for selectSong, the port for subscribe and
    // unsubscribe, and 0 otherwise.
    struct Case
    {
        const char* what;
        std::string path;
        std::vector<Arg> args;
        Kind kind;
        std::string actionId;   // for actions
        int value;
    };

    const std::vector<Case>& addressCases()
    {
        // Built once and shared by both table tests. Actions take no argument, or a single number
        // or boolean: nonzero or true acts, while zero, false and NaN give none. Songs take a
        // whole number from 1 to maxSongNumber as int, float or double and give its row counted
        // from 0, so 10 gives 9; text, booleans, fractions and out-of-range values are refused.
        // Ports must lie in 1 to 65535, and with no port value stays 0. Addresses must match
        // exactly: no patterns, no case change and nothing longer than maxAddressBytes.
        static const std::vector<Case> cases {
            { "play", "/quorvane/play", {}, Kind::action, "playPause", 0 },
            { "stop", "/quorvane/stop", {}, Kind::action, "stop", 0 },
            { "next song", "/quorvane/next", {}, Kind::action, "nextSong", 0 },
            { "previous song", "/quorvane/previous", {}, Kind::action, "previousSong", 0 },
            { "next section", "/quorvane/section/next", {}, Kind::action, "nextSection", 0 },
            { "previous section", "/quorvane/section/previous", {}, Kind::action, "previousSection", 0 },
            { "go", "/quorvane/go", {}, Kind::action, "go", 0 },
            { "loop", "/quorvane/loop", {}, Kind::action, "loopMode", 0 },
            { "tempo up", "/quorvane/tempo/up", {}, Kind::action, "tempoUp", 0 },
            { "tempo down", "/quorvane/tempo/down", {}, Kind::action, "tempoDown", 0 },
            { "key up", "/quorvane/key/up", {}, Kind::action, "pitchUp", 0 },
            { "key down", "/quorvane/key/down", {}, Kind::action, "pitchDown", 0 },
            // A button that sends its state: the press acts, the release does not.
            { "button press (float)", "/quorvane/go", { 1.0f }, Kind::action, "go", 0 },
            { "button press (int)", "/quorvane/go", { 1 }, Kind::action, "go", 0 },
            { "button press (true)", "/quorvane/go", { true }, Kind::action, "go", 0 },
            { "button release (float)", "/quorvane/go", { 0.0f }, Kind::none, "", 0 },
            { "button release (false)", "/quorvane/go", { false }, Kind::none, "", 0 },
            { "not a number", "/quorvane/go", { std::numeric_limits<float>::quiet_NaN() }, Kind::none, "", 0 },
            { "action with a text", "/quorvane/play", { std::string ("1") }, Kind::none, "", 0 },
            { "action with two numbers", "/quorvane/play", { 1, 1 }, Kind::none, "", 0 },
            // Songs: the set list's numbering in, the row from 0 out.
            { "first song", "/quorvane/song/select", { 1 }, Kind::selectSong, "", 0 },
            { "tenth song", "/quorvane/song/select", { 10 }, Kind::selectSong, "", 9 },
            { "last song allowed", "/quorvane/song/select", { OscCommand::maxSongNumber }, Kind::selectSong, "", OscCommand::maxSongNumber - 1 },
            { "song as a whole float", "/quorvane/song/select", { 3.0f }, Kind::selectSong, "", 2 },
            { "song as a whole double", "/quorvane/song/select", { 4.0 }, Kind::selectSong, "", 3 },
            { "song 0", "/quorvane/song/select", { 0 }, Kind::none, "", 0 },
            { "negative song", "/quorvane/song/select", { -3 }, Kind::none, "", 0 },
            { "song past the limit", "/quorvane/song/select", { OscCommand::maxSongNumber + 1 }, Kind::none, "", 0 },
            { "huge float song", "/quorvane/song/select", { 3.0e9f }, Kind::none, "", 0 },
            { "fractional song", "/quorvane/song/select", { 2.5f }, Kind::none, "", 0 },
            { "song as text", "/quorvane/song/select", { std::string ("3") }, Kind::none, "", 0 },
            { "song as true", "/quorvane/song/select", { true }, Kind::none, "", 0 },
            { "song missing", "/quorvane/song/select", {}, Kind::none, "", 0 },
            { "two songs", "/quorvane/song/select", { 1, 2 }, Kind::none, "", 0 },
            // Subscriptions: the sender's own port, or the one named.
            { "subscribe", "/quorvane/subscribe", {}, Kind::subscribe, "", 0 },
            { "subscribe to a port", "/quorvane/subscribe", { 9001 }, Kind::subscribe, "", 9001 },
            { "unsubscribe", "/quorvane/unsubscribe", {}, Kind::unsubscribe, "", 0 },
            { "unsubscribe a port", "/quorvane/unsubscribe", { 9001 }, Kind::unsubscribe, "", 9001 },
            { "subscribe to port 0", "/quorvane/subscribe", { 0 }, Kind::none, "", 0 },
            { "subscribe past the last port", "/quorvane/subscribe", { 65536 }, Kind::none, "", 0 },
            { "subscribe with a host name", "/quorvane/subscribe", { std::string ("10.0.0.9") }, Kind::none, "", 0 },
            // Addresses that are not ours.
            { "trailing slash", "/quorvane/play/", {}, Kind::none, "", 0 },
            { "other case", "/QUORVANE/play", {}, Kind::none, "", 0 },
            { "prefix only", "/quorvane", {}, Kind::none, "", 0 },
            { "longer word", "/quorvane/playing", {}, Kind::none, "", 0 },
            { "other program", "/other/play", {}, Kind::none, "", 0 },
            { "state address sent back", "/quorvane/section", { std::string ("Chorus") }, Kind::none, "", 0 },
            { "pattern", "/quorvane/*", {}, Kind::none, "", 0 },
            { "overlong address", "/quorvane/play" + std::string (OscCommand::maxAddressBytes, 'x'), {}, Kind::none, "", 0 },
        };
        return cases;
    }
}

TEST (OscCommand, AddressesAndArgumentsBecomeCommands)
{
    for (const auto& c : addressCases())
    {
        SCOPED_TRACE (c.what);
        const auto command = parseBytes (packet (c.path, c.args));
        EXPECT_EQ (command.kind, c.kind);
        // actionId is a C string, compared by content for actions and required to be null for
        // every other kind.
        if (c.kind == Kind::action)
            EXPECT_EQ (std::string (command.actionId), c.actionId);
        else
            EXPECT_EQ (command.actionId, nullptr);
        EXPECT_EQ (command.value, c.value);
    }
}

TEST (OscCommand, EveryActionIsOneThePedalsAndKeysKnow)
{
    const auto& known = StageActions::actions();
    for (const auto& c : addressCases())
    {
        if (c.kind != Kind::action)
            continue;
        SCOPED_TRACE (c.what);
        // Ids are compared as juce::String, so the content counts and not the pointer.
        EXPECT_TRUE (std::any_of (known.begin(), known.end(), [&] (const auto& a) { return a.id == juce::String (c.actionId); }));
    }
}

TEST (OscCommand, DamagedPacketsAreRefused)
{
    const auto select = packet ("/quorvane/song/select", { 2 });
    ASSERT_EQ (parseBytes (select).kind, Kind::selectSong);

    // Every proper prefix of a valid packet, from empty up to one byte short, must be refused.
    for (size_t cut = 0; cut < select.size(); ++cut)
    {
        SCOPED_TRACE (cut);
        const std::vector<uint8_t> truncated (select.begin(), select.begin() + (long) cut);
        EXPECT_EQ (parseBytes (truncated).kind, Kind::none);
    }

    // The type tag promises an int that the packet does not hold.
    auto missingArgument = packet ("/quorvane/song/select");
    // size - 3 is the byte after ',' in the padded empty type tag; writing 'i' there announces an
    // int argument the packet has no bytes for.
    missingArgument[missingArgument.size() - 3] = 'i';
    EXPECT_EQ (parseBytes (missingArgument).kind, Kind::none);

    // No terminating zero anywhere: the reader must not run past the end.
    const std::vector<uint8_t> unterminated (64, 'a');
    EXPECT_EQ (parseBytes (unterminated).kind, Kind::none);

    // Bundles are not taken, even one holding a command.
    std::vector<uint8_t> bundle { '#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    // The bundle is '#bundle' with its terminating zero, then an 8-byte time tag of 1, then the
    // element's size as a 4-byte big-endian count written by the loop, then the element itself.
    const auto play = packet ("/quorvane/play");
    for (int shift = 24; shift >= 0; shift -= 8)
        bundle.push_back ((uint8_t) (play.size() >> shift));
    bundle.insert (bundle.end(), play.begin(), play.end());
    EXPECT_EQ (parseBytes (bundle).kind, Kind::none);

    // Null data with a nonzero size, a null address, and a one-int type tag with no argument data
    // are all refused.
    EXPECT_EQ (OscCommand::parsePacket (nullptr, 16).kind, Kind::none);
    EXPECT_EQ (OscCommand::parse (nullptr, "", nullptr, 0).kind, Kind::none);
    EXPECT_EQ (OscCommand::parse ("/quorvane/song/select", "i", nullptr, 1).kind, Kind::none);
}

TEST (OscCommand, OnlyThisComputerAndTheAllowedSendersAreHeard)
{
    // With no senders allowed, and with 192.168.1.20 and 2001:db8::7 allowed: on this computer
    // only, and on the network.
    const std::vector<NetworkAddress> allowed { *NetworkAddress::parse ("192.168.1.20"), *NetworkAddress::parse ("2001:db8::7") };
    // Columns: whether the sender is heard when only this computer listens (one column for both
    // the empty and the two-entry allow list), then when the network listens with none allowed,
    // then with the two allowed. The second argument of acceptsSender selects network listening.
    const struct { const char* address; bool loopbackOnly, networkNoneAllowed, networkAllowed; } cases[] {
        { "127.0.0.1", true, true, true },          { "127.5.6.7", true, true, true },
        { "::1", true, true, true },                { "::ffff:127.0.0.1", true, true, true },
        { "192.168.1.20", false, false, true },     { "::ffff:192.168.1.20", false, false, true },
        { "2001:db8:0::7", false, false, true },    { "192.168.1.21", false, false, false },
        { "10.0.0.1", false, false, false },        { "0.0.0.0", false, false, false },
        { "fe80::1", false, false, false },         { "2001:db8::8", false, false, false },
        { "127.0.0.1.5", false, false, false },     { "1127.0.0.1", false, false, false },
        { " 127.0.0.1", false, false, false },      { "127.0.0", false, false, false },
        { "127.256.0.1", false, false, false },     { "127.0.0.1 ", false, false, false },
        { "0x7f.0.0.1", false, false, false },      { "", false, false, false },
    };
    // Loopback in any form passes in every mode. An allowed sender passes only when the network is
    // heard, whether written in mapped or shortened form. Text that does not parse passes nowhere.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        EXPECT_EQ (OscCommand::acceptsSender (c.address, false, {}), c.loopbackOnly);
        EXPECT_EQ (OscCommand::acceptsSender (c.address, false, allowed), c.loopbackOnly);
        EXPECT_EQ (OscCommand::acceptsSender (c.address, true, {}), c.networkNoneAllowed);
        EXPECT_EQ (OscCommand::acceptsSender (c.address, true, allowed), c.networkAllowed);
    }
}
