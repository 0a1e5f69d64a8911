#include "RemoteSession.h"
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <algorithm>
#include <stdexcept>

namespace
{
    void randomBytes (unsigned char* out, int count)
    {
        if (RAND_bytes (out, count) != 1)
            throw std::runtime_error ("no cryptographic random source");
    }

    /** Clients are kept by address; this bounds the table under a scan of many addresses. */
    constexpr std::size_t maxClientsKept = 1024;
}

RemoteSession::RemoteSession (const std::string& storedPin) : RemoteSession (storedPin, Limits(), {})
{
}

RemoteSession::RemoteSession (const std::string& storedPin, Limits l, Clock c)
    : limits (l), clock (std::move (c)), pin (isWellFormedPin (storedPin) ? storedPin : makePin())
{
}

std::chrono::steady_clock::time_point RemoteSession::now() const
{
    return clock ? clock() : std::chrono::steady_clock::now();
}

int RemoteSession::secondsUntil (std::chrono::steady_clock::time_point t) const
{
    const auto left = std::chrono::duration_cast<std::chrono::seconds> (t - now()).count();
    return (int) std::max<long long> (1, left + 1);
}

RemoteSession::LoginResult RemoteSession::login (const std::string& clientAddress, const std::string& given)
{
    std::lock_guard<std::mutex> guard (lock);
    const auto t = now();
    if (t < everyoneLockedUntil)
        return { Outcome::lockedOut, {}, secondsUntil (everyoneLockedUntil) };

    if (clients.size() >= maxClientsKept && clients.count (clientAddress) == 0)
        for (auto it = clients.begin(); it != clients.end();)
            it = it->second.lockedUntil <= t ? clients.erase (it) : std::next (it);
    auto& client = clients[clientAddress];
    if (t < client.lockedUntil)
        return { Outcome::lockedOut, {}, secondsUntil (client.lockedUntil) };

    const bool right = isWellFormedPin (given) && CRYPTO_memcmp (given.data(), pin.data(), pin.size()) == 0;
    if (! right)
    {
        countWrongPin (client);
        return { Outcome::wrongPin, {}, 0 };
    }
    client.wrongInARow = 0;
    sessions.push_back (makeToken());
    if (sessions.size() > limits.maxSessions)
        sessions.pop_front();
    return { Outcome::accepted, sessions.back(), 0 };
}

void RemoteSession::countWrongPin (Client& client)
{
    const auto t = now();
    if (++client.wrongInARow >= limits.wrongPerClient)
    {
        client.wrongInARow = 0;
        client.lockedUntil = t + limits.clientLockout;
    }
    recentWrong.push_back (t);
    while (! recentWrong.empty() && recentWrong.front() + limits.overallWindow <= t)
        recentWrong.pop_front();
    if ((int) recentWrong.size() >= limits.wrongOverall)
    {
        recentWrong.clear();
        everyoneLockedUntil = t + limits.overallLockout;
    }
}

bool RemoteSession::isValid (const std::string& token) const
{
    if (token.empty())
        return false;
    std::lock_guard<std::mutex> guard (lock);
    return std::any_of (sessions.begin(), sessions.end(), [&token] (const std::string& s)
    {
        return s.size() == token.size() && CRYPTO_memcmp (s.data(), token.data(), s.size()) == 0;
    });
}

std::string RemoteSession::getPin() const
{
    std::lock_guard<std::mutex> guard (lock);
    return pin;
}

std::string RemoteSession::renewPin()
{
    auto fresh = makePin();
    std::lock_guard<std::mutex> guard (lock);
    pin = fresh;
    sessions.clear();
    return fresh;
}

std::string RemoteSession::makePin()
{
    // Rejection sampling keeps the six digits uniform: 2^32 is not a multiple of 10^6.
    constexpr std::uint32_t range = 1000000, limit = (0xffffffffu / range) * range;
    std::uint32_t value = 0;
    do
        randomBytes (reinterpret_cast<unsigned char*> (&value), sizeof (value));
    while (value >= limit);
    auto text = std::to_string (value % range);
    return std::string (6 - text.size(), '0') + text;
}

bool RemoteSession::isWellFormedPin (const std::string& p)
{
    return p.size() == 6 && std::all_of (p.begin(), p.end(), [] (char c) { return c >= '0' && c <= '9'; });
}

std::string RemoteSession::makeToken()
{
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
