#include <gtest/gtest.h>
#include "remote/RemoteProtocol.h"

namespace
{
    using Command = RemoteProtocol::Command;
    using Kind = Command::Kind;

    Command action (const char* id) { Command c; c.kind = Kind::action; c.actionId = id; return c; }
    Command song (int row)          { Command c; c.kind = Kind::selectSong; c.songIndex = row; return c; }
    Command level (double l)        { Command c; c.kind = Kind::masterLevel; c.level = l; return c; }
}

TEST (RemoteProtocol, CommandsAreReadOnlyInTheirExactForms)
{
    struct Case { std::string message; std::optional<Command> expected; };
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
        if (parsed && c.expected)
            EXPECT_EQ (*parsed, *c.expected) << c.message;
    }
}

TEST (RemoteProtocol, MessagesOverTheLimitAreRefusedWhateverTheyHold)
{
    auto padded = std::string ("{\"action\":\"stop\"") + std::string (RemoteProtocol::maxMessageBytes, ' ') + "}";
    EXPECT_FALSE (RemoteProtocol::parseCommand (padded).has_value());
    padded.resize (RemoteProtocol::maxMessageBytes - 1);
    padded += "}";
    EXPECT_TRUE (RemoteProtocol::parseCommand (padded).has_value());
}

TEST (RemoteProtocol, ALoginBodyHoldsExactlySixDigits)
{
    struct Case { const char* body; std::optional<std::string> pin; };
    const Case cases[] = {
        { R"({"pin":"012345"})", "012345" },
        { R"({ "pin" : "999999" })", "999999" },
        { R"({"pin":"12345"})", std::nullopt },
        { R"({"pin":"1234567"})", std::nullopt },
        { R"({"pin":"12345a"})", std::nullopt },
        { R"({"pin":123456})", std::nullopt },
        { R"({"pin":"123456","x":"1"})", std::nullopt },
        { R"({"PIN":"123456"})", std::nullopt },
        { "pin=123456", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteProtocol::parsePin (c.body), c.pin) << c.body;
}

TEST (RemoteProtocol, TheSessionCookieIsFoundAmongOthers)
{
    const std::string token (64, 'a'), mixed = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    struct Case { std::string header; std::string expected; };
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
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteProtocol::sessionFromCookies (c.header), c.expected) << c.header;
}

TEST (RemoteProtocol, OnlyThePlayersOwnOriginMayDriveIt)
{
    struct Case { const char* origin; const char* host; bool allowed; };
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
