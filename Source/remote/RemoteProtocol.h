#pragma once
#include "NetworkAddress.h"
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** What a browser sends to the remote, read defensively: every message is size-limited, and
    anything that is not exactly one of the known small forms is refused.

    Messages (WebSocket text frames, or the body of POST /api/command) are one flat JSON
    object: {"action":"playPause"}, {"song":3} (a set-list row, from 0) or {"level":0.8}
    (the master level, 0 .. 1). A login body is {"pin":"12345678"}.

    Plain C++ without the framework (civetweb reads the cookies), so the fuzz target builds on its own. */
namespace RemoteProtocol
{
    constexpr std::size_t maxMessageBytes = 512;
    constexpr std::size_t maxActionIdLength = 32;
    constexpr int pinLength = 8;
    constexpr std::size_t sessionTokenLength = 64;   ///< hex digits
    constexpr const char* sessionCookieName = "qvsession";

    struct Command
    {
        enum class Kind { action, selectSong, masterLevel };
        Kind kind = Kind::action;
        std::string actionId;   ///< letters and digits only
        int songIndex = -1;
        double level = 0.0;

        bool operator== (const Command& o) const
        {
            return kind == o.kind && actionId == o.actionId && songIndex == o.songIndex && level == o.level;
        }
    };

    std::optional<Command> parseCommand (std::string_view message);

    /** The PIN's digits in a login body; nothing for anything else. */
    std::optional<std::string> parsePin (std::string_view body);

    /** The session token of a Cookie header (lower-case hex of the fixed length); empty when absent. */
    std::string sessionFromCookies (std::string_view cookieHeader);

    /** A browser's Origin must name the host it asked (the Host header): a page of another site
        must not drive the player. No Origin (a non-browser client) is allowed. */
    bool isSameOrigin (std::string_view origin, std::string_view host);

    /** The names and addresses by which a browser may reach the player. */
    struct OwnHost
    {
        std::vector<std::string> names;            ///< "localhost", the host name...: letters compared ignoring case
        std::vector<NetworkAddress> addresses;     ///< the machine's own
        int port = 0;
    };

    /** Whether a Host header names the player: one of its names or addresses, with its port. A
        page of another site whose name was made to point at this machine (DNS rebinding) still
        sends its own name, and is refused. */
    bool isOwnHost (std::string_view hostHeader, const OwnHost& own);
}
