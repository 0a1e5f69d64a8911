/*
 * Tests the remote protocol's parsers on tables of exact inputs: JSON commands and login bodies
 * are accepted only in one strict shape, the session cookie is picked out of a Cookie header, and
 * Origin and Host headers are matched against this player's own address, names and port. Each
 * table pairs an input with its expected result, and the loops print the input on failure.
 */
#include <gtest/gtest.h>
#include "remote/RemoteProtocol.h"

namespace
{
    using Command = RemoteProtocol::Command;
    using Kind = Command::Kind;

    // Builders for the expected commands, setting only the kind and its one value, so comparisons
    // rely on Command equality with other fields left at their defaults.
    Command action (const char* id) { Command c; c.kind = Kind::action; c.actionId = id; return c; }
    Command song (int row)          { Command c; c.kind = Kind::selectSong; c.songIndex = row; return c; }
    Command level (double l)        { Command c; c.kind = Kind::masterLevel; c.level = l; return c; }
}

TEST (RemoteProtocol, CommandsAreReadOnlyInTheirExactForms)
{
    struct Case { std::string message; std::optional<Command> expected; };
    // Accepted: a single key of action, song or level, with whitespace around tokens; refused: any
    // other shape, value type, range, escape, stray byte or character outside what an action id
    // allows.
    const Case cases[] = {
        { R"({"action":"playPause"})", action ("playPause") },
        { " {\n \"action\" : \"nextSong\" }\t", action ("nextSong") },
        { R"({"action":"mute10"})", action ("mute10") },
        { R"({"song":0})", song (0) },
        { R"({"song":12})", song (12) },
        { R"({"level":0.75})", level (0.75) },
        { R"({"level":1})", level (1.0) },
        { R"({"level":0})", level (0.0) },
        { R"({"level":5e-1})", level (0.5) },
        // refused
        { "", std::nullopt },
        { "{}", std::nullopt },
        { "null", std::nullopt },
        { R"(["action","stop"])", std::nullopt },
        { R"({"action":"stop","song":1})", std::nullopt },          // one command per message
        { R"({"action":"stop"} )" "x", std::nullopt },                 // trailing bytes
        { R"({"action":"stop")", std::nullopt },                      // unterminated
        { R"({"action":"stop",})", std::nullopt },
        { R"({"action":"stop","action":"go"})", std::nullopt },      // duplicate keys
        { R"({"action":""})", std::nullopt },
        { R"({"action":"../../etc"})", std::nullopt },
        { R"({"action":"play pause"})", std::nullopt },
        { R"({"action":"p\u0061use"})", std::nullopt },
        { R"({"action":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})", std::nullopt },   // 33 characters
        { R"({"action":12})", std::nullopt },
        { R"({"action":{"id":"stop"}})", std::nullopt },
        { R"({"song":-1})", std::nullopt },
        { R"({"song":1.5})", std::nullopt },
        { R"({"song":1e2})", std::nullopt },
        { R"({"song":"3"})", std::nullopt },
        { R"({"song":10000})", std::nullopt },
        { R"({"song":01})", std::nullopt },
        { R"({"level":1.01})", std::nullopt },
        { R"({"level":-0.1})", std::nullopt },
        { R"({"level":1e999})", std::nullopt },
        { R"({"level":.5})", std::nullopt },
        { R"({"level":NaN})", std::nullopt },
        { R"({"volume":0.5})", std::nullopt },
        { std::string ("{\"action\":\"st") + '\0' + "op\"}", std::nullopt },
        { "{\"action\":\"stop\xc3\xa9\"}", std::nullopt },
    };
    for (const auto& c : cases)
    {
        const auto parsed = RemoteProtocol::parseCommand (c.message);
        EXPECT_EQ (parsed.has_value(), c.expected.has_value()) << c.message;
        // Values are compared only when both sides hold one; a mismatch in presence was already
        // reported by the line above.
        if (parsed && c.expected)
        {
            EXPECT_EQ (*parsed, *c.expected) << c.message;
        }
    }
}

TEST (RemoteProtocol, MessagesOverTheLimitAreRefusedWhateverTheyHold)
{
    // A valid command followed by maxMessageBytes spaces exceeds the limit, so it is refused
    // although it would otherwise parse.
    auto padded = std::string ("{\"action\":\"stop\"") + std::string (RemoteProtocol::maxMessageBytes, ' ') + "}";
    EXPECT_FALSE (RemoteProtocol::parseCommand (padded).has_value());
    // Resizing keeps the command's opening bytes and enough spaces for the closing brace to bring
    // the total to exactly maxMessageBytes, which is accepted, so the limit itself is allowed.
    padded.resize (RemoteProtocol::maxMessageBytes - 1);
    padded += "}";
    EXPECT_TRUE (RemoteProtocol::parseCommand (padded).has_value());
}

TEST (RemoteProtocol, ALoginBodyHoldsExactlyEightDigits)
{
    struct Case { const char* body; std::optional<std::string> pin; };
    // The pin must be a JSON string of exactly eight digits under the lower-case key pin and no
    // other; numbers, spaces, letters and form encoding give no pin.
    const Case cases[] = {
        { R"({"pin":"01234567"})", "01234567" },
        { R"({ "pin" : "99999999" })", "99999999" },
        { R"({"pin":"123456"})", std::nullopt },
        { R"({"pin":"1234567"})", std::nullopt },
        { R"({"pin":"123456789"})", std::nullopt },
        { R"({"pin":"1234567a"})", std::nullopt },
        { R"({"pin":"1234 5678"})", std::nullopt },
        { R"({"pin":12345678})", std::nullopt },
        { R"({"pin":"12345678","x":"1"})", std::nullopt },
        { R"({"PIN":"12345678"})", std::nullopt },
        { "pin=12345678", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteProtocol::parsePin (c.body), c.pin) << c.body;
}

TEST (RemoteProtocol, TheSessionCookieIsFoundAmongOthers)
{
    // A token is 64 lower-case hex characters; the mixed one uses every hex digit.
    const std::string token (64, 'a'), mixed = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case { std::string header; std::string expected; };
    // Only a cookie named exactly qvsession counts; its value may be quoted but must be a full
    // valid token, and when the name appears twice the first wins. Every failure returns an empty
    // string.
    const Case cases[] = {
        { "qvsession=" + token, token },
        { "theme=dark; qvsession=" + mixed + "; lang=en", mixed },
        { "xqvsession=" + token, "" },
        { "qvsession=" + token.substr (1), "" },                 // too short
        { "qvsession=" + token + "0", "" },                      // too long
        { "qvsession=" + std::string (64, 'A'), "" },            // not lower-case hex
        { "qvsession=" + std::string (63, 'a') + "g", "" },
        { "", "" },
        { ";;; ;", "" },
        { "qvsession=\"" + token + "\"", token },                  // quoted
        { "qvsession=" + mixed + "; qvsession=" + token, mixed },   // the first one counts
        { "qvsession=; other=" + token, "" },
        { "other=qvsession=" + token, "" },                      // inside another cookie's value
        { "qvsession=" + token.substr (0, 32) + " " + token.substr (32), "" },
        { std::string ("qvsession=") + '\0' + token, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteProtocol::sessionFromCookies (c.header), c.expected) << c.header;
}

TEST (RemoteProtocol, OnlyThePlayersOwnOriginMayDriveIt)
{
    struct Case { const char* origin; const char* host; bool allowed; };
    // An empty Origin is let through, and the scheme-host-port origin must equal the Host header,
    // with host names compared case-insensitively; a path, user part, other port, "null" or a file
    // origin is refused.
    const Case cases[] = {
        { "", "127.0.0.1:8920", true },   // not a browser
        { "http://127.0.0.1:8920", "127.0.0.1:8920", true },
        { "http://Band-Laptop.local:8920", "band-laptop.local:8920", true },
        { "http://evil.example", "127.0.0.1:8920", false },
        { "http://127.0.0.1:8921", "127.0.0.1:8920", false },
        { "http://127.0.0.1:8920/x", "127.0.0.1:8920", false },
        { "http://user@127.0.0.1:8920", "127.0.0.1:8920", false },
        { "null", "127.0.0.1:8920", false },
        { "file://", "127.0.0.1:8920", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteProtocol::isSameOrigin (c.origin, c.host), c.allowed) << c.origin << " on " << c.host;
}

TEST (RemoteProtocol, OnlyThisMachinesNamesAndAddressesAreItsHost)
{
    // The host is this player only if it names one of these names or addresses together with port
    // 8920.
    RemoteProtocol::OwnHost own;
    own.names = { "localhost", "band-laptop", "band-laptop.local" };
    for (const char* address : { "127.0.0.1", "::1", "192.168.1.20", "2001:db8::20" })
        own.addresses.push_back (*NetworkAddress::parse (address));
    own.port = 8920;

    struct Case { std::string host; bool ours; };
    // A port must be present and written as plain decimal without sign or leading zeros; IPv6
    // addresses need brackets and match by value in any case, names match case-insensitively
    // without a trailing dot, and numeric IPv4 forms, mapped IPv6, whitespace, user parts, paths
    // and an embedded NUL are refused.
    const Case cases[] = {
        { "127.0.0.1:8920", true },        { "192.168.1.20:8920", true },    { "[::1]:8920", true },
        { "[2001:db8::20]:8920", true },   { "[2001:DB8:0::20]:8920", true }, { "localhost:8920", true },
        { "Band-Laptop:8920", true },      { "band-laptop.local:8920", true },
        // another machine, another port, another site's name pointed at this machine
        { "192.168.1.21:8920", false },    { "127.0.0.2:8920", false },      { "127.0.0.1:8921", false },
        { "127.0.0.1", false },            { "127.0.0.1:", false },          { "127.0.0.1:08920", false },
        { "127.0.0.1:+8920", false },      { "127.0.0.1:8920:8920", false }, { "127.0.0.1:89200", false },
        { "evil.example:8920", false },    { "band-laptop.evil.example:8920", false }, { "localhost.:8920", false },
        { "::1:8920", false },             { "[::1]", false },               { "[::1]8920", false },
        { "[127.0.0.1]:8920", false },     { "[localhost]:8920", false },    { "[::ffff:127.0.0.1]:8920", false },
        { "0x7f000001:8920", false },      { "2130706433:8920", false },      { ":8920", false },
        { "", false },                     { "user@localhost:8920", false }, { "localhost:8920/", false },
        { " localhost:8920", false },      { std::string ("localhost:8920\0", 15), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteProtocol::isOwnHost (c.host, own), c.ours) << c.host;
}
