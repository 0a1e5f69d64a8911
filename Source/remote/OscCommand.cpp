/*
 * Turns one OSC message into a command. The address must start with the prefix, and the rest must
 * match exactly: an action button from the table, song selection, or (un)subscription. The
 * argument rules here decide the rest, and anything else is none. parsePacket checks the size,
 * lets liblo deserialise the packet, and passes the pieces to parse. acceptsSender decides, before
 * any parsing, whether the sending address may act at all.
 */
#include "OscCommand.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace
{
    constexpr const char* prefix = "/quorvane";

    struct ActionAddress
    {
        const char* address;   // after the prefix
        const char* actionId;
    };

    // Each entry pairs an address, matched exactly after the prefix, with the static action id the
    // command carries.
    constexpr std::array<ActionAddress, 12> actionAddresses { {
        { "/play", "playPause" },                { "/stop", "stop" },
        { "/next", "nextSong" },                 { "/previous", "previousSong" },
        { "/section/next", "nextSection" },      { "/section/previous", "previousSection" },
        { "/go", "go" },                         { "/loop", "loopMode" },
        { "/tempo/up", "tempoUp" },              { "/tempo/down", "tempoDown" },
        { "/key/up", "pitchUp" },                { "/key/down", "pitchDown" },
    } };

    bool isNumberType (char type)
    {
        return type == LO_INT32 || type == LO_FLOAT || type == LO_INT64 || type == LO_DOUBLE
            || type == LO_TRUE || type == LO_FALSE;
    }

    /** A number argument as a double; NaN and infinities count as no number. */
    std::optional<double> numberOf (char type, const lo_arg* arg)
    {
        double value = 0.0;
        switch (type)
        {
            case LO_INT32:  value = arg->i; break;
            case LO_INT64:  value = (double) arg->h; break;
            case LO_FLOAT:  value = arg->f; break;
            case LO_DOUBLE: value = arg->d; break;
            case LO_TRUE:   value = 1.0; break;
            case LO_FALSE:  value = 0.0; break;
            default:        return std::nullopt;
        }
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }

    /** The single whole-number argument of a message within [low, high]; controllers often send floats. */
    std::optional<int> wholeNumberArgument (const char* types, lo_arg** argv, int argc, int low, int high)
    {
        // Booleans, non-finite values, fractions and out-of-range values are refused. 3.0 gives 3,
        // while 3.5 gives nothing.
        if (argc != 1 || ! isNumberType (types[0]) || types[0] == LO_TRUE || types[0] == LO_FALSE)
            return std::nullopt;
        const auto value = numberOf (types[0], argv[0]);
        if (! value || *value != std::floor (*value) || *value < low || *value > high)
            return std::nullopt;
        return (int) *value;
    }

    /** A button sends nothing, or 1 on press and 0 on release: only the press acts. */
    bool isPress (const char* types, lo_arg** argv, int argc)
    {
        // No argument counts as a press. true counts as a press and false as a release.
        if (argc == 0)
            return true;
        if (argc != 1 || ! isNumberType (types[0]))
            return false;
        const auto value = numberOf (types[0], argv[0]);
        return value && *value != 0.0;
    }

    /** (Un)subscribe: no argument for the sender's own port, or the port to send to. */
    std::optional<int> replyPort (const char* types, lo_arg** argv, int argc)
    {
        // 0 stands for the sender's own port; an explicit port must be from 1 to 65535.
        if (argc == 0)
            return 0;
        return wholeNumberArgument (types, argv, argc, 1, 65535);
    }

    OscCommand command (OscCommand::Kind kind, int value, const char* actionId = nullptr)
    {
        OscCommand c;
        c.kind = kind;
        c.value = value;
        c.actionId = actionId;
        return c;
    }
}

OscCommand OscCommand::parse (const char* path, const char* types, lo_arg** argv, int argc)
{
    // Argument data must exist whenever argc is positive.
    if (path == nullptr || argc < 0 || (argc > 0 && (types == nullptr || argv == nullptr)))
        return {};
    // strnlen reads at most 65 bytes, so a long path is refused without being scanned to its end.
    const auto pathLength = strnlen (path, maxAddressBytes + 1);
    const auto prefixLength = std::strlen (prefix);
    if (pathLength > maxAddressBytes || std::strncmp (path, prefix, prefixLength) != 0)
        return {};
    // The type string must hold exactly one tag per argument, so reading types[0] stays in range.
    if (types != nullptr && std::strlen (types) != (std::size_t) argc)
        return {};

    const char* address = path + prefixLength;
    for (const auto& a : actionAddresses)
        if (std::strcmp (address, a.address) == 0)
            return isPress (types, argv, argc) ? command (Kind::action, 0, a.actionId) : OscCommand();

    if (std::strcmp (address, "/song/select") == 0)
    {
        const auto number = wholeNumberArgument (types, argv, argc, 1, maxSongNumber);
        // The list numbers rows from 1 and the command from 0: song 1 is row 0, and song 10000 is
        // row 9999.
        return number ? command (Kind::selectSong, *number - 1) : OscCommand();
    }

    const bool subscribe = std::strcmp (address, "/subscribe") == 0;
    if (subscribe || std::strcmp (address, "/unsubscribe") == 0)
    {
        const auto port = replyPort (types, argv, argc);
        return port ? command (subscribe ? Kind::subscribe : Kind::unsubscribe, *port) : OscCommand();
    }
    return {};
}

OscCommand OscCommand::parsePacket (const void* data, std::size_t size)
{
    // A size of 0 or anything over 1024 bytes is refused before copying, which keeps the copy
    // within the buffer.
    if (data == nullptr || size == 0 || size > maxPacketBytes)
        return {};

    // liblo takes a writable buffer; the packet stays untouched.
    std::array<char, maxPacketBytes> bytes;
    std::memcpy (bytes.data(), data, size);
    int result = 0;
    lo_message message = lo_message_deserialise (bytes.data(), size, &result);
    if (message == nullptr)
        return {};

    // A message that deserialised starts with its address, terminated within the packet.
    const char* path = bytes.data();
    const auto parsed = parse (path, lo_message_get_types (message), lo_message_get_argv (message),
                               lo_message_get_argc (message));
    // The result points only into the static action table, so the message can be freed before it
    // is returned.
    lo_message_free (message);
    return parsed;
}

bool OscCommand::acceptsSender (const std::string& ipAddress, bool network, const std::vector<NetworkAddress>& allowedSenders)
{
    // Text that is not one address is refused. Loopback is always accepted. Others are accepted
    // only when the network was chosen and the address is in the allowed list.
    const auto sender = NetworkAddress::parse (ipAddress);
    if (! sender)
        return false;
    if (sender->isLoopback())
        return true;
    return network && std::find (allowedSenders.begin(), allowedSenders.end(), *sender) != allowedSenders.end();
}
