/*
 * Checks that NetworkAddress::parse accepts only complete IPv4 and IPv6 literals, gives each a
 * canonical text and tells loopback apart. It also checks the device keys: an IPv4 address is its
 * own key, an IPv6 address is keyed by its /64 prefix, and an IPv4-mapped IPv6 address is read as
 * IPv4.
 */
#include <gtest/gtest.h>
#include "remote/NetworkAddress.h"

TEST (NetworkAddress, OnlyWholeAddressesAreRead)
{
    // text, read as (empty: refused), loopback, device key
    const struct { std::string text, readAs; bool loopback; std::string device; } cases[] {
        { "127.0.0.1", "127.0.0.1", true, "127.0.0.1" },
        { "127.5.6.7", "127.5.6.7", true, "127.5.6.7" },
        { "192.168.1.20", "192.168.1.20", false, "192.168.1.20" },
        { "0.0.0.0", "0.0.0.0", false, "0.0.0.0" },
        { "::1", "::1", true, "::/64" },
        { "::ffff:127.0.0.1", "127.0.0.1", true, "127.0.0.1" },
        { "::FFFF:10.0.0.2", "10.0.0.2", false, "10.0.0.2" },
        { "2001:DB8:1:2:3:4:5:6", "2001:db8:1:2:3:4:5:6", false, "2001:db8:1:2::/64" },
        { "fe80::1", "fe80::1", false, "fe80::/64" },
        { "::", "::", false, "::/64" },
        // refused
        { "", "", false, "" },                 { "localhost", "", false, "" },
        { "127.0.0.1.5", "", false, "" },      { "1127.0.0.1", "", false, "" },
        { " 127.0.0.1", "", false, "" },       { "127.0.0.1 ", "", false, "" },
        { "127.0.0", "", false, "" },          { "127.256.0.1", "", false, "" },
        { "0x7f.0.0.1", "", false, "" },       { "2130706433", "", false, "" },
        { "127.000.000.001", "", false, "" },  { "127.0.0.1:8920", "", false, "" },
        { "[::1]", "", false, "" },            { "fe80::1%eth0", "", false, "" },
        { "1:2:3:4:5:6:7:8:9", "", false, "" }, { std::string ("127.0.0.1\0", 10), "", false, "" },
        { std::string (100, '1'), "", false, "" },
    };
    // Refused forms include names, extra or missing parts, surrounding spaces, leading zeros, hex,
    // ports, brackets, zone ids, nine IPv6 groups, an embedded zero byte and overlong text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto address = NetworkAddress::parse (c.text);
        ASSERT_EQ (address.has_value(), ! c.readAs.empty());
        // deviceKeyOf gives refused text back unchanged, so every input still yields a key.
        EXPECT_EQ (NetworkAddress::deviceKeyOf (c.text), address ? c.device : c.text);
        if (! address)
            continue;
        EXPECT_EQ (address->toString(), c.readAs);
        EXPECT_EQ (address->isLoopback(), c.loopback);
        EXPECT_EQ (address->deviceKey(), c.device);
    }
}

TEST (NetworkAddress, TheSameAddressInAnyFormIsEqual)
{
    EXPECT_EQ (*NetworkAddress::parse ("10.0.0.2"), *NetworkAddress::parse ("::ffff:10.0.0.2"));
    EXPECT_EQ (*NetworkAddress::parse ("2001:db8::1"), *NetworkAddress::parse ("2001:0db8:0:0:0:0:0:0001"));
    EXPECT_NE (*NetworkAddress::parse ("10.0.0.2"), *NetworkAddress::parse ("10.0.0.3"));
    EXPECT_NE (*NetworkAddress::parse ("0.0.0.0"), *NetworkAddress::parse ("::"));   // not the same family
}
