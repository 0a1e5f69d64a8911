#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

/** The PIN gate of the web remote: a browser that gives the 8-digit PIN gets a session token
    (kept in an HttpOnly cookie) and every command must carry it.

    Guessing is slowed per device, never for everyone: after a few wrong PINs an address must
    wait before its next try, twice as long after each further wrong one. No login is ever
    refused because of what other addresses did, so a guesser cannot lock the band out; an
    address that holds a valid session is not made to wait. An IPv6 device counts as its /64
    network, within which it can pick addresses at will. A new PIN ends every session and
    forgets every count. PINs and tokens come from the system's cryptographic random source.
    Thread-safe: the server's threads call it. */
class RemoteSession
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Limits
    {
        int freeWrongPins = 3;                       ///< wrong PINs an address gives before it waits
        std::chrono::seconds firstDelay { 1 };       ///< the wait after the first wrong PIN beyond those
        std::chrono::seconds longestDelay { 60 };    ///< doubling stops here
        std::chrono::seconds forgetAfter { 3600 };   ///< an address's count goes after this long without a wrong PIN
        std::size_t maxSessions = 64;                ///< the oldest session ends beyond this
    };

    enum class Outcome { accepted, wrongPin, delayed };
    struct LoginResult
    {
        Outcome outcome = Outcome::wrongPin;
        std::string token;   ///< set when accepted
        int retryAfterSeconds = 0;   ///< set when delayed
    };

    /** An address that must wait before its next PIN, for the settings window. */
    struct DelayedAddress
    {
        std::string address;   ///< as counted: an IPv4 address or an IPv6 /64
        int wrongPins = 0;
        int secondsLeft = 0;
    };

    /** A stored PIN that is not eight digits is replaced by a new one. */
    explicit RemoteSession (const std::string& storedPin = {});
    RemoteSession (const std::string& storedPin, Limits limits, Clock clock);

    LoginResult login (const std::string& clientAddress, const std::string& pin);
    bool isValid (const std::string& token) const;

    /** The addresses waiting now, the longest wait first. */
    std::vector<DelayedAddress> delayedAddresses() const;

    std::string getPin() const;
    /** A new PIN; every session ends with the old one and every count of wrong PINs is forgotten. */
    std::string renewPin();

    /** Eight digits, uniformly drawn; throws when the system has no random source. */
    static std::string makePin();
    static bool isWellFormedPin (const std::string& pin);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Client
    {
        int wrongPins = 0;
        TimePoint lastWrong {}, waitUntil {};
    };
    struct Session
    {
        std::string token, device;
    };

    TimePoint now() const;
    int secondsUntil (TimePoint t, TimePoint from) const;
    Client& clientFor (const std::string& device, TimePoint t);
    void makeRoomForAnotherClient (TimePoint t);
    void countWrongPin (Client& client, TimePoint t);
    bool holdsSession (const std::string& device) const;
    std::string openSession (const std::string& device);
    static std::string makeToken();

    const Limits limits;
    const Clock clock;
    mutable std::mutex lock;
    std::string pin;
    std::map<std::string, Client> clients;   // by device
    std::deque<Session> sessions;            // oldest first
};
