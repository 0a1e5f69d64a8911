/*
 * Guards the remote with a PIN and session tokens. login() looks up or creates the per-device
 * Client record, turns the attempt away while that device must wait (unless it already holds a
 * session), counts wrong PINs with a doubling delay, and on success forgets the count and opens a
 * session. isValid() checks tokens against the deque of sessions. renewPin() clears both tables.
 * One mutex guards pin, clients and sessions; the private helpers assume the caller already holds
 * it.
 */
#include "RemoteSession.h"
#include "NetworkAddress.h"
#include "RemoteProtocol.h"
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <algorithm>
#include <stdexcept>

namespace
{
    void randomBytes (unsigned char* out, int count)
    {
        // A failed draw throws rather than returning a predictable value; the exception reaches
        // callers of makePin() and makeToken(), including the constructor, login() and renewPin().
        if (RAND_bytes (out, count) != 1)
            throw std::runtime_error ("no cryptographic random source");
    }

    /** Addresses are kept while they count; this bounds the table under a scan of many addresses. */
    constexpr std::size_t maxClientsKept = 1024;
    constexpr int pinDigits = RemoteProtocol::pinLength;

    // Lengths are compared openly, then contents with a constant-time compare, so how long a
    // comparison takes does not reveal how many leading characters matched.
    bool sameSecret (const std::string& a, const std::string& b)
    {
        return a.size() == b.size() && CRYPTO_memcmp (a.data(), b.data(), a.size()) == 0;
    }
}

RemoteSession::RemoteSession (const std::string& storedPin) : RemoteSession (storedPin, Limits(), {})
{
}

// A stored PIN that is not well formed is replaced by a fresh random one.
RemoteSession::RemoteSession (const std::string& storedPin, Limits l, Clock c)
    : limits (l), clock (std::move (c)), pin (isWellFormedPin (storedPin) ? storedPin : makePin())
{
}

RemoteSession::TimePoint RemoteSession::now() const
{
    // A clock passed to the constructor replaces the steady clock when it is set.
    return clock ? clock() : std::chrono::steady_clock::now();
}

int RemoteSession::secondsUntil (TimePoint t, TimePoint from) const
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (t - from).count();
    // Rounds up to whole seconds, never less than 1: 1500 ms left gives (1500 + 999) / 1000 = 2,
    // and a time already passed gives 1.
    return (int) std::max<long long> (1, (left + 999) / 1000);
}

RemoteSession::LoginResult RemoteSession::login (const std::string& clientAddress, const std::string& given)
{
    std::lock_guard<std::mutex> guard (lock);
    const auto t = now();
    const auto device = NetworkAddress::deviceKeyOf (clientAddress);
    auto& client = clientFor (device, t);
    // A device that already holds a valid session skips the wait, so other guesses from its /64
    // cannot lock it out.
    if (t < client.waitUntil && ! holdsSession (device))
        return { Outcome::delayed, {}, secondsUntil (client.waitUntil, t) };

    if (! (isWellFormedPin (given) && sameSecret (given, pin)))
    {
        countWrongPin (client, t);
        return { Outcome::wrongPin, {}, 0 };
    }
    // A correct PIN forgets the device's wrong-PIN count. The reference client is not used after
    // this erase.
    clients.erase (device);
    return { Outcome::accepted, openSession (device), 0 };
}

RemoteSession::Client& RemoteSession::clientFor (const std::string& device, TimePoint t)
{
    if (const auto known = clients.find (device); known != clients.end())
    {
        // A count with no wrong PIN for forgetAfter starts over, and its wait goes with it.
        if (t - known->second.lastWrong >= limits.forgetAfter)
            known->second = {};
        return known->second;
    }
    // New devices beyond maxClientsKept first make room, so a scan of many addresses cannot grow
    // the table without bound.
    if (clients.size() >= maxClientsKept)
        makeRoomForAnotherClient (t);
    return clients[device];
}

void RemoteSession::makeRoomForAnotherClient (TimePoint t)
{
    // Drops every device that is no longer waiting. If all are still waiting, one entry is
    // evicted: the one whose wait ends soonest.
    for (auto it = clients.begin(); it != clients.end();)
        it = it->second.waitUntil <= t ? clients.erase (it) : std::next (it);
    if (clients.size() < maxClientsKept)
        return;
    const auto soonest = std::min_element (clients.begin(), clients.end(), [] (const auto& a, const auto& b)
    {
        return a.second.waitUntil < b.second.waitUntil;
    });
    clients.erase (soonest);
}

void RemoteSession::countWrongPin (Client& client, TimePoint t)
{
    client.lastWrong = t;
    // With the defaults (3 free, 1 s first, 60 s longest), the 4th wrong PIN waits 1 s, the 5th 2
    // s, and the 10th doubles to 64 s, which is capped at 60 s.
    const int beyondFree = ++client.wrongPins - limits.freeWrongPins;
    if (beyondFree <= 0)
        return;
    auto delay = limits.firstDelay;
    for (int i = 1; i < beyondFree && delay < limits.longestDelay; ++i)
        delay *= 2;
    client.waitUntil = t + std::min (delay, limits.longestDelay);
}

bool RemoteSession::holdsSession (const std::string& device) const
{
    return std::any_of (sessions.begin(), sessions.end(), [&device] (const Session& s) { return s.device == device; });
}

std::string RemoteSession::openSession (const std::string& device)
{
    sessions.push_back ({ makeToken(), device });
    // Beyond maxSessions the oldest session is dropped and its token stops being valid.
    if (sessions.size() > limits.maxSessions)
        sessions.pop_front();
    return sessions.back().token;
}

bool RemoteSession::isValid (const std::string& token) const
{
    // An empty token is rejected before taking the lock.
    if (token.empty())
        return false;
    std::lock_guard<std::mutex> guard (lock);
    return std::any_of (sessions.begin(), sessions.end(), [&token] (const Session& s) { return sameSecret (s.token, token); });
}

std::vector<RemoteSession::DelayedAddress> RemoteSession::delayedAddresses() const
{
    std::lock_guard<std::mutex> guard (lock);
    const auto t = now();
    std::vector<DelayedAddress> waiting;
    for (const auto& [device, client] : clients)
        if (t < client.waitUntil)
            waiting.push_back ({ device, client.wrongPins, secondsUntil (client.waitUntil, t) });
    std::sort (waiting.begin(), waiting.end(), [] (const DelayedAddress& a, const DelayedAddress& b)
    {
        // The longest wait comes first; ties are broken by address so the order stays stable.
        return a.secondsLeft != b.secondsLeft ? a.secondsLeft > b.secondsLeft : a.address < b.address;
    });
    return waiting;
}

std::string RemoteSession::getPin() const
{
    std::lock_guard<std::mutex> guard (lock);
    return pin;
}

std::string RemoteSession::renewPin()
{
    // The PIN is drawn before taking the lock, so a throw from makePin() leaves pin, sessions and
    // counts as they were.
    auto fresh = makePin();
    std::lock_guard<std::mutex> guard (lock);
    pin = fresh;
    sessions.clear();
    clients.clear();
    return fresh;
}

std::string RemoteSession::makePin()
{
    // Rejection sampling keeps the digits uniform: 2^32 is not a multiple of 10^8.
    constexpr std::uint32_t range = []
    {
        std::uint32_t r = 1;
        for (int i = 0; i < pinDigits; ++i)
            r *= 10;
        return r;
    }();
    // With eight digits, range is 100000000 and limit is 4200000000; draws at or above limit are
    // redrawn.
    constexpr std::uint32_t limit = (0xffffffffu / range) * range;
    std::uint32_t value = 0;
    do
        randomBytes (reinterpret_cast<unsigned char*> (&value), sizeof (value));
    while (value >= limit);
    auto text = std::to_string (value % range);
    // Pads with leading zeros to the full length: a value of 4211 becomes "00004211".
    return std::string ((size_t) pinDigits - text.size(), '0') + text;
}

bool RemoteSession::isWellFormedPin (const std::string& p)
{
    // Only ASCII digits count, and the length must be exactly pinDigits.
    return p.size() == (size_t) pinDigits && std::all_of (p.begin(), p.end(), [] (char c) { return c >= '0' && c <= '9'; });
}

std::string RemoteSession::makeToken()
{
    // 32 random bytes become 64 lowercase hex characters, high nibble first.
    unsigned char bytes[32];
    randomBytes (bytes, sizeof (bytes));
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (const auto b : bytes)
    {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}
