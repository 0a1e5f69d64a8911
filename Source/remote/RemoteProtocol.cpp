/*
 * Reads browser messages into commands, PINs and session tokens, and checks the Origin and Host
 * headers. Every JSON message passes through readSmallObject, which caps the size before
 * FlatObjectReader walks the text once, by a position index, into a map of at most four members.
 * parseCommand and parsePin then accept only a single member with the expected key and value type.
 * The header checks split the text themselves and compare it against the OwnHost lists by value,
 * without any lookup.
 */
#include "RemoteProtocol.h"
#include <civetweb.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <variant>

namespace
{
    // A message with more members is refused as a whole, not truncated.
    constexpr std::size_t maxMembers = 4;
    // Counted in decoded characters: an escape counts as one, so the raw text may be longer than
    // this.
    constexpr std::size_t maxStringLength = 64;
    // Bounds the raw number text, sign and exponent included, before from_chars sees it. The
    // grammar alone would allow any length.
    constexpr std::size_t maxNumberLength = 24;
    constexpr int maxSongIndex = 9999;

    // integral turns false as soon as a fraction or an exponent is written, so 3.0 and 3e0 are not
    // song rows even though their value is whole.
    struct Number
    {
        double value = 0.0;
        bool integral = true;
    };
    using Value = std::variant<std::string, Number>;
    using Members = std::map<std::string, Value>;

    /** A reader for one flat JSON object: string keys, string or number values, nothing nested. */
    class FlatObjectReader
    {
    public:
        explicit FlatObjectReader (std::string_view textToRead) : text (textToRead) {}

        // Accepts exactly one object filling the whole text, with optional white space between
        // tokens. Example: ' {"song":3} ' gives one member, while '{"song":3}x', '{"song":3,}' and
        // '{"song" 3}' give nothing.
        std::optional<Members> read()
        {
            Members members;
            skipSpace();
            if (! take ('{'))
                return std::nullopt;
            skipSpace();
            // An empty object {} reads as no members; both parsers then refuse it for not having
            // exactly one.
            if (! take ('}'))
            {
                do
                {
                    skipSpace();
                    auto key = readString();
                    skipSpace();
                    if (! key || ! take (':'))
                        return std::nullopt;
                    skipSpace();
                    auto value = readValue();
                    // The fifth distinct key fails on the size check before it is inserted.
                    // emplace's false result catches a repeated key even when its value differs.
                    if (! value || members.size() == maxMembers || ! members.emplace (std::move (*key), std::move (*value)).second)
                        return std::nullopt;   // duplicate keys are ambiguous: refused
                    skipSpace();
                } while (take (','));
                if (! take ('}'))
                    return std::nullopt;
            }
            skipSpace();
            // Anything after the closing brace refuses the whole message, so two objects cannot
            // ride in one frame.
            if (pos != text.size())
                return std::nullopt;
            return members;
        }

    private:
        bool take (char c)
        {
            if (pos < text.size() && text[pos] == c)
            {
                ++pos;
                return true;
            }
            return false;
        }

        void skipSpace()
        {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
                ++pos;
        }

        // Only strings and numbers are taken. true, false, null, arrays and nested objects fail in
        // readNumber, since none starts with a minus or a digit.
        std::optional<Value> readValue()
        {
            if (pos < text.size() && text[pos] == '"')
            {
                if (auto s = readString())
                    return Value { std::move (*s) };
                return std::nullopt;
            }
            if (auto n = readNumber())
                return Value { *n };
            return std::nullopt;
        }

        /** Printable ASCII only, with the simple escapes: nothing the commands use needs more. */
        std::optional<std::string> readString()
        {
            if (! take ('"'))
                return std::nullopt;
            std::string out;
            while (pos < text.size())
            {
                // Read as unsigned so that bytes above 0x7e, which include every byte of non-ASCII
                // UTF-8, are refused rather than compared as negative chars.
                const auto c = (unsigned char) text[pos++];
                if (c == '"')
                    return out;
                // The length check runs before a character is added. A string of exactly 64
                // characters passes when its closing quote follows, and a 65th character refuses
                // the message. Raw control characters such as a tab are refused too.
                if (c < 0x20 || c > 0x7e || out.size() == maxStringLength)
                    return std::nullopt;
                if (c == '\\')
                {
                    if (pos == text.size())
                        return std::nullopt;
                    const char e = text[pos++];
                    if (e != '"' && e != '\\' && e != '/')
                        return std::nullopt;
                    out += e;
                }
                else
                {
                    out += (char) c;
                }
            }
            return std::nullopt;
        }

        /** JSON's number grammar, checked before conversion. */
        std::optional<Number> readNumber()
        {
            // Follows JSON: an optional minus, then 0 or a run of digits, then an optional
            // fraction and exponent. Example: '-0.5e+1' passes; '+1' and '.5' fail here; '01'
            // reads as 0 and leaves '1', which the object reader then refuses.
            const auto start = pos;
            Number n;
            take ('-');
            // A leading 0 takes no further digits, which is how a leading zero is kept out.
            if (take ('0')) {}
            else if (! digits())
                return std::nullopt;
            if (take ('.'))
            {
                n.integral = false;
                if (! digits())
                    return std::nullopt;
            }
            if (take ('e') || take ('E'))
            {
                n.integral = false;
                if (! take ('+'))
                    take ('-');
                if (! digits())
                    return std::nullopt;
            }
            // Example: a run of 25 digits is refused here, before any conversion.
            if (pos - start > maxNumberLength)
                return std::nullopt;
            const auto* first = text.data() + start;
            const auto result = std::from_chars (first, text.data() + pos, n.value);
            // from_chars must consume exactly the text the grammar checked. An exponent such as
            // 1e999 makes it report out of range, and the finiteness test refuses whatever is
            // left.
            if (result.ec != std::errc() || result.ptr != text.data() + pos || ! std::isfinite (n.value))
                return std::nullopt;
            return n;
        }

        bool digits()
        {
            const auto start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
                ++pos;
            return pos > start;
        }

        std::string_view text;
        std::size_t pos = 0;
    };

    // The byte limit is checked before reading, so an oversized message costs no parsing.
    std::optional<Members> readSmallObject (std::string_view message)
    {
        if (message.size() > RemoteProtocol::maxMessageBytes)
            return std::nullopt;
        return FlatObjectReader (message).read();
    }

    // ASCII letters and digits only, 1 to 32 characters. An underscore, a dot, a space or a
    // non-ASCII byte refuses the id.
    bool isActionId (const std::string& s)
    {
        if (s.empty() || s.size() > RemoteProtocol::maxActionIdLength)
            return false;
        for (const char c : s)
            if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                return false;
        return true;
    }

    // Exactly length ASCII digits. The PIN is kept as text, so leading zeros survive.
    bool isDigits (const std::string& s, std::size_t length)
    {
        if (s.size() != length)
            return false;
        for (const char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    }

    // Returns true for an empty view, so the caller checks the length first; upper-case hex is
    // refused.
    bool isLowerHex (std::string_view s)
    {
        for (const char c : s)
            if (! ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
                return false;
        return true;
    }

    /** "http://host:port" or "https://host:port" -> "host:port"; empty for anything else. */
    std::string_view authorityOf (std::string_view origin)
    {
        // Only these two schemes are matched, case-sensitively. An Origin of "null" or any other
        // scheme gives an empty authority, which fails the same-origin check.
        for (std::string_view scheme : { "http://", "https://" })
            if (origin.substr (0, scheme.size()) == scheme)
            {
                auto rest = origin.substr (scheme.size());
                // A path, query, fragment or user part after the authority makes the origin
                // unusable rather than trimmed.
                if (rest.find_first_of ("/?#@") != std::string_view::npos)
                    return {};
                return rest;
            }
        return {};
    }

    // Converts through unsigned char because std::tolower requires a value representable as
    // unsigned char.
    bool equalIgnoringCase (std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower ((unsigned char) a[i]) != std::tolower ((unsigned char) b[i]))
                return false;
        return true;
    }

    struct HostAndPort
    {
        std::string_view host, port;
        bool bracketed = false;
    };

    /** "host:port" or "[v6]:port" -> host and port text; nothing when either is missing. */
    std::optional<HostAndPort> splitHostAndPort (std::string_view authority)
    {
        std::size_t colon = 0;
        std::string_view host;
        // A bracketed authority must close and be followed directly by ':'. Example: '[::1]:8080'
        // gives host '::1' and port '8080', while '[::1]' and '[::1]x80' give nothing.
        const bool bracketed = ! authority.empty() && authority.front() == '[';
        if (bracketed)
        {
            const auto close = authority.find (']');
            if (close == std::string_view::npos || close + 1 >= authority.size() || authority[close + 1] != ':')
                return std::nullopt;
            host = authority.substr (1, close - 1);
            colon = close + 1;
        }
        else
        {
            // The last colon splits host from port. Example: 'localhost:8080' gives 'localhost'
            // and '8080'.
            colon = authority.rfind (':');
            if (colon == std::string_view::npos)
                return std::nullopt;
            host = authority.substr (0, colon);
            if (host.find (':') != std::string_view::npos)
                return std::nullopt;   // IPv6 only in brackets
        }
        // An empty host, as in ':80' or '[]:80', is refused. An empty port passes here and fails
        // in isPort.
        if (host.empty())
            return std::nullopt;
        return HostAndPort { host, authority.substr (colon + 1), bracketed };
    }

    // Accepts only the plain decimal form of the exact port: no sign, no leading zero, at most
    // five digits. Example for 8080: '8080' passes, while '08080', '+8080' and '8080x' fail.
    bool isPort (std::string_view text, int port)
    {
        int value = 0;
        const auto* end = text.data() + text.size();
        const auto result = std::from_chars (text.data(), end, value);
        return ! text.empty() && text.size() <= 5 && text.front() != '0' && result.ec == std::errc()
            && result.ptr == end && value == port;
    }
}

// The single member's key decides the kind, and its value must have the matching type.
// {"song":"3"} and {"action":1} are both refused.
std::optional<RemoteProtocol::Command> RemoteProtocol::parseCommand (std::string_view message)
{
    const auto members = readSmallObject (message);
    if (! members || members->size() != 1)
        return std::nullopt;
    const auto& [key, value] = *members->begin();
    Command command;
    if (key == "action")
    {
        const auto* id = std::get_if<std::string> (&value);
        if (id == nullptr || ! isActionId (*id))
            return std::nullopt;
        command.kind = Command::Kind::action;
        command.actionId = *id;
        return command;
    }
    const auto* number = std::get_if<Number> (&value);
    if (number == nullptr)
        return std::nullopt;
    if (key == "song")
    {
        // Whole numbers 0 to 9999 only. A written fraction such as 3.0 fails on integral, while -0
        // passes the value check and becomes row 0.
        if (! number->integral || number->value < 0 || number->value > maxSongIndex)
            return std::nullopt;
        command.kind = Command::Kind::selectSong;
        // The range check above keeps this cast within int.
        command.songIndex = (int) number->value;
        return command;
    }
    if (key == "level")
    {
        // Both ends are included: 0, 1 and 0.8 pass, while 1.01 and -0.1 fail. Exponent forms such
        // as 8e-1 are accepted here because no integral check applies.
        if (number->value < 0.0 || number->value > 1.0)
            return std::nullopt;
        command.kind = Command::Kind::masterLevel;
        command.level = number->value;
        return command;
    }
    return std::nullopt;
}

// Only {"pin":"<8 digits>"} passes. A numeric PIN, another key, an extra member or a different
// digit count gives nothing.
std::optional<std::string> RemoteProtocol::parsePin (std::string_view body)
{
    const auto members = readSmallObject (body);
    if (! members || members->size() != 1 || members->begin()->first != "pin")
        return std::nullopt;
    const auto* pin = std::get_if<std::string> (&members->begin()->second);
    if (pin == nullptr || ! isDigits (*pin, pinLength))
        return std::nullopt;
    return *pin;
}

std::string RemoteProtocol::sessionFromCookies (std::string_view header)
{
    // One character more than a token shows a longer value, which is no token of ours.
    char value[sessionTokenLength + 2] = {};
    // Cut at the first NUL and copied, so mg_get_cookie receives a terminated C string of no more
    // than the header.
    const std::string terminated (header.substr (0, header.find ('\0')));
    // A negative result (no such cookie, or a value too long for the buffer) is read as an empty
    // token.
    const int length = mg_get_cookie (terminated.c_str(), sessionCookieName, value, sizeof (value));
    const std::string_view token (value, length > 0 ? (std::size_t) length : 0);
    // Only exactly 64 lower-case hex digits are returned. Anything else, a 65-character value
    // included, returns an empty string.
    if (token.size() != sessionTokenLength || ! isLowerHex (token))
        return {};
    return std::string (token);
}

bool RemoteProtocol::isSameOrigin (std::string_view origin, std::string_view host)
{
    if (origin.empty())
        return true;
    const auto authority = authorityOf (origin);
    return ! authority.empty() && equalIgnoringCase (authority, host);
}

bool RemoteProtocol::isOwnHost (std::string_view hostHeader, const OwnHost& own)
{
    const auto authority = splitHostAndPort (hostHeader);
    if (! authority || ! isPort (authority->port, own.port))
        return false;
    const auto host = authority->host;
    // A host that parses as an address is only ever compared as an address, never against the
    // names.
    const auto address = NetworkAddress::parse (host);
    if (address && address->isIpv6() != authority->bracketed)
        return false;   // IPv6 only in brackets, and only IPv6 in them
    if (address)
        return std::find (own.addresses.begin(), own.addresses.end(), *address) != own.addresses.end();
    if (authority->bracketed)
        return false;
    return std::any_of (own.names.begin(), own.names.end(), [host] (const std::string& name) { return equalIgnoringCase (name, host); });
}
