#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>

/** The PIN gate of the web remote: a browser that gives the 6-digit PIN gets a session token
    (kept in an HttpOnly cookie) and every command must carry it.

    Guessing is bounded twice: a client is locked out for a while after a few wrong PINs in a
    row, and when too many wrong PINs arrive from anywhere within a window, logins stop for
    everyone for a while (a wide guess from many addresses). A new PIN ends every session.
    PINs and tokens come from the system's cryptographic random source. Thread-safe: the
    server's threads call it. */
class RemoteSession
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Limits
    {
        int wrongPerClient = 5;
        std::chrono::seconds clientLockout { 60 };
        int wrongOverall = 20;
        std::chrono::seconds overallWindow { 600 };
        std::chrono::seconds overallLockout { 300 };
        std::size_t maxSessions = 64;   ///< the oldest session ends beyond this
    };

    enum class Outcome { accepted, wrongPin, lockedOut };
    struct LoginResult
    {
        Outcome outcome = Outcome::wrongPin;
        std::string token;   ///< set when accepted
        int retryAfterSeconds = 0;
    };

    /** A stored PIN that is not six digits is replaced by a new one. */
    explicit RemoteSession (const std::string& storedPin = {});
    RemoteSession (const std::string& storedPin, Limits limits, Clock clock);

    LoginResult login (const std::string& clientAddress, const std::string& pin);
    bool isValid (const std::string& token) const;

    std::string getPin() const;
    /** A new PIN; every session ends with the old one. */
    std::string renewPin();

    /** Six digits, uniformly drawn; throws when the system has no random source. */
    static std::string makePin();
    static bool isWellFormedPin (const std::string& pin);

private:
    struct Client
    {
        int wrongInARow = 0;
        std::chrono::steady_clock::time_point lockedUntil {};
    };

    std::chrono::steady_clock::time_point now() const;
    int secondsUntil (std::chrono::steady_clock::time_point t) const;
    void countWrongPin (Client& client);
    static std::string makeToken();

    const Limits limits;
    const Clock clock;
    mutable std::mutex lock;
    std::string pin;
    std::map<std::string, Client> clients;
    std::deque<std::chrono::steady_clock::time_point> recentWrong;
    std::chrono::steady_clock::time_point everyoneLockedUntil {};
    std::deque<std::string> sessions;   // oldest first
};
