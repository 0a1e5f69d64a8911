/*
 * Tests the bounded subscriber list: adding returns true for a new subscriber and false when an
 * existing one is refreshed and moved to the back, a full list evicts from the front, and a
 * subscriber is the pair of address and port, so removing one pair leaves the others in order.
 */
#include "remote/OscSubscriberList.h"
#include <gtest/gtest.h>

namespace
{
    // Subscriber n is loopback at port 9000 plus n, so different n give distinct subscribers on
    // the same address.
    OscSubscriberList::Subscriber client (int n) { return { "127.0.0.1", 9000 + n }; }
}

TEST (OscSubscriberList, BoundedWithTheLongestSubscribedDroppedFirst)
{
    OscSubscriberList list;
    for (int n = 0; n < (int) OscSubscriberList::maxSubscribers; ++n)
        EXPECT_TRUE (list.add (client (n)));
    ASSERT_EQ (list.all().size(), OscSubscriberList::maxSubscribers);

    // Subscribing again refreshes a place rather than taking a second one.
    EXPECT_FALSE (list.add (client (0)));
    EXPECT_EQ (list.all().size(), OscSubscriberList::maxSubscribers);
    EXPECT_EQ (list.all().back(), client (0));

    // Full: the newcomer pushes out client 1, now the longest subscribed.
    EXPECT_TRUE (list.add (client (100)));
    EXPECT_EQ (list.all().size(), OscSubscriberList::maxSubscribers);
    EXPECT_EQ (std::count (list.all().begin(), list.all().end(), client (1)), 0);
    EXPECT_EQ (std::count (list.all().begin(), list.all().end(), client (0)), 1);
    EXPECT_EQ (list.all().front(), client (2));
}

TEST (OscSubscriberList, AddressAndPortTogetherNameASubscriber)
{
    OscSubscriberList list;
    list.add ({ "127.0.0.1", 9000 });
    list.add ({ "127.0.0.2", 9000 });
    list.add ({ "127.0.0.1", 9001 });
    list.remove ({ "127.0.0.1", 9000 });
    ASSERT_EQ (list.all().size(), 2u);
    EXPECT_EQ (list.all()[0], (OscSubscriberList::Subscriber { "127.0.0.2", 9000 }));
    EXPECT_EQ (list.all()[1], (OscSubscriberList::Subscriber { "127.0.0.1", 9001 }));
    list.remove ({ "127.0.0.9", 1 });   // not subscribed: nothing changes
    EXPECT_EQ (list.all().size(), 2u);
}
