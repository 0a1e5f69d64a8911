#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/** An IP address as the system reads it (inet_pton): IPv4 in dotted quads only, IPv6 in any of
    its text forms. An IPv4 address written as IPv6 ("::ffff:10.0.0.2", as dual-stack sockets
    report IPv4 peers) is that IPv4 address, so that the same sender always compares equal.

    Plain C++ without the framework, so the fuzz target builds on its own. */
class NetworkAddress
{
public:
    /** Nothing for anything that is not exactly one address (no port, no brackets, no spaces). */
    static std::optional<NetworkAddress> parse (std::string_view text);

    bool isIpv6() const { return ipv6; }
    bool isLoopback() const;

    /** The address in its usual text form (IPv6 shortened). */
    std::string toString() const;

    /** What one device controls: an IPv4 address, or an IPv6 address's /64 network (a device
        picks addresses within its /64 at will), as text ("2001:db8:1:2::/64"). */
    std::string deviceKey() const;
    /** The device key of an address as text; the text itself when it is no address. */
    static std::string deviceKeyOf (const std::string& addressText);

    bool operator== (const NetworkAddress& other) const { return ipv6 == other.ipv6 && bytes == other.bytes; }
    bool operator!= (const NetworkAddress& other) const { return ! (*this == other); }

private:
    NetworkAddress() = default;

    std::array<std::uint8_t, 16> bytes {};   // IPv4 in the first four
    bool ipv6 = false;
};
