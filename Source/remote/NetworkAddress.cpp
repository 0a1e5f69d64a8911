/*
 * Parses address text with inet_pton into 16 bytes, folding IPv4-mapped IPv6 into plain IPv4. It
 * also answers loopback checks, prints the address back with inet_ntop, and derives per-device
 * keys.
 */
#include "NetworkAddress.h"
#include <algorithm>
#include <cstring>

#if defined (_WIN32)
 #include <ws2tcpip.h>
#else
 #include <arpa/inet.h>
#endif

namespace
{
    constexpr std::size_t longestAddressText = 45;   // INET6_ADDRSTRLEN without its terminator

    constexpr std::uint8_t mappedPrefix[12] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff };
}

std::optional<NetworkAddress> NetworkAddress::parse (std::string_view text)
{
    // inet_pton reads a C string, so text with an embedded NUL would be judged only up to the NUL.
    // Text like that, and anything too long to be an address, is refused.
    if (text.empty() || text.size() > longestAddressText || text.find ('\0') != std::string_view::npos)
        return std::nullopt;
    const std::string terminated (text);

    NetworkAddress address;
    // IPv4 is tried first. It fills the first four bytes and leaves the rest zero.
    if (inet_pton (AF_INET, terminated.c_str(), address.bytes.data()) == 1)
        return address;
    if (inet_pton (AF_INET6, terminated.c_str(), address.bytes.data()) != 1)
        return std::nullopt;

    // A mapped address becomes the plain IPv4 address, so both spellings of one sender compare
    // equal.
    if (std::memcmp (address.bytes.data(), mappedPrefix, sizeof (mappedPrefix)) == 0)
    {
        std::memmove (address.bytes.data(), address.bytes.data() + sizeof (mappedPrefix), 4);
        std::fill (address.bytes.begin() + 4, address.bytes.end(), 0);
        return address;
    }
    address.ipv6 = true;
    return address;
}

bool NetworkAddress::isLoopback() const
{
    if (! ipv6)
        return bytes[0] == 127;
    // For IPv6, only ::1 counts as loopback.
    return std::all_of (bytes.begin(), bytes.end() - 1, [] (std::uint8_t b) { return b == 0; }) && bytes[15] == 1;
}

std::string NetworkAddress::toString() const
{
    // The buffer is zeroed, so a failed conversion returns an empty string.
    char text[longestAddressText + 1] = {};
    inet_ntop (ipv6 ? AF_INET6 : AF_INET, bytes.data(), text, sizeof (text));
    return text;
}

std::string NetworkAddress::deviceKey() const
{
    if (! ipv6)
        return toString();
    auto network = *this;
    // Zeroing the last eight bytes keeps the /64 network, so every address in it gets the same
    // key.
    std::fill (network.bytes.begin() + 8, network.bytes.end(), 0);
    return network.toString() + "/64";
}

std::string NetworkAddress::deviceKeyOf (const std::string& addressText)
{
    const auto address = parse (addressText);
    return address ? address->deviceKey() : addressText;
}
