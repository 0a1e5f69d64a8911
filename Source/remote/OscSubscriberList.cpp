/*
 * Keeps at most 16 subscribers, oldest first. add() removes an existing entry before appending it,
 * so subscribing again moves it to the newest end. A repeated subscriber therefore never evicts
 * anyone, and the oldest is dropped only for a genuinely new one.
 */
#include "OscSubscriberList.h"
#include <algorithm>

bool OscSubscriberList::add (const Subscriber& subscriber)
{
    const auto before = subscribers.size();
    remove (subscriber);
    const bool isNew = subscribers.size() == before;
    if (subscribers.size() == maxSubscribers)
        subscribers.erase (subscribers.begin());
    subscribers.push_back (subscriber);
    return isNew;
}

void OscSubscriberList::remove (const Subscriber& subscriber)
{
    subscribers.erase (std::remove (subscribers.begin(), subscribers.end(), subscriber), subscribers.end());
}
