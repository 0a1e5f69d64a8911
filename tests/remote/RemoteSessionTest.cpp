/*
 * Tests the PIN gate that RemoteSession keeps in front of the web remote, on a clock the test
 * moves by hand. Gate passes the session a lambda that reads its own now field, so a test can
 * advance time by adding to gate.now and need not sleep. The tests cover several areas: tokens
 * from a right PIN, the per-address wait that doubles after the free wrong PINs, which addresses
 * count as one device, session eviction, renewing the PIN, and the PINs that are made and kept.
 */
#include <gtest/gtest.h>
#include "remote/RemoteSession.h"
#include <set>

namespace
{
    using namespace std::chrono_literals;
    using Outcome = RemoteSession::Outcome;

    constexpr const char* rightPin = "12345678";
    constexpr const char* wrongPin = "87654321";

    /** A session gate on a clock the test moves. */
    struct Gate
    {
        // The lambda captures this and returns now, so every clock read sees what the test last
        // set; now is declared before session, so it is initialized before session is constructed.
        explicit Gate (RemoteSession::Limits limits = {})
            : session (rightPin, limits, [this] { return now; }) {}

        /** Each refused as a wrong PIN: none falls in a wait. */
        void wrongPins (const std::string& address, int count)
        {
            // ASSERT_EQ in a void helper returns only from the helper on failure; the calling test
            // runs on.
            for (int i = 0; i < count; ++i)
                ASSERT_EQ (session.login (address, wrongPin).outcome, Outcome::wrongPin) << address << " " << i;
        }

        /** A guesser who waits out each wait before the next wrong PIN (the clock moves on). */
        void wrongPinsWaitingOut (const std::string& address, int count)
        {
            for (int i = 0; i < count; ++i)
            {
                auto result = session.login (address, wrongPin);
                // Retries once after the stated wait, so every attempt the loop counts lands
                // outside a wait and is counted as a wrong PIN; for 6 tries the clock moves
                // 0+0+0+0+1+2 = 3 s.
                if (result.outcome == Outcome::delayed)
                {
                    now += std::chrono::seconds (result.retryAfterSeconds);
                    result = session.login (address, wrongPin);
                }
                ASSERT_EQ (result.outcome, Outcome::wrongPin) << address << " " << i;
            }
        }

        std::chrono::steady_clock::time_point now {};
        RemoteSession session;
    };
}

TEST (RemoteSession, TheRightPinOpensASessionAndAWrongOneDoesNot)
{
    Gate gate;
    const auto wrong = gate.session.login ("10.0.0.2", wrongPin);
    EXPECT_EQ (wrong.outcome, Outcome::wrongPin);
    EXPECT_TRUE (wrong.token.empty());

    const auto right = gate.session.login ("10.0.0.2", rightPin);
    ASSERT_EQ (right.outcome, Outcome::accepted);
    // Tokens are 64 characters; an all-zero one of that length still fails the validity check.
    EXPECT_EQ (right.token.size(), 64u);
    EXPECT_TRUE (gate.session.isValid (right.token));
    EXPECT_FALSE (gate.session.isValid (""));
    EXPECT_FALSE (gate.session.isValid (std::string (64, '0')));

    const auto second = gate.session.login ("10.0.0.3", rightPin);
    // With the default limits, a second login gets a distinct token and leaves the first one
    // valid.
    EXPECT_NE (second.token, right.token);
    EXPECT_TRUE (gate.session.isValid (right.token));
}

TEST (RemoteSession, AnAddressWaitsTwiceAsLongAfterEachWrongPinBeyondTheFreeOnes)
{
    // After n wrong PINs in a row, how long the address waits before it may try again.
    const struct { int wrongPins; std::chrono::seconds wait; } cases[] {
        { 1, 0s }, { 3, 0s }, { 4, 1s }, { 5, 2s }, { 6, 4s }, { 8, 16s }, { 9, 32s }, { 10, 60s }, { 30, 60s },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wrongPins);
        Gate gate;
        for (int i = 0; i < c.wrongPins; ++i)
        {
            gate.wrongPins ("10.0.0.2", 1);
            // 61 s is longer than the 60 s cap, so each wrong PIN is tried after the previous
            // one's wait has ended.
            gate.now += 61s;   // each after the last one's wait
        }
        // Takes back the last step, so the clock sits at the moment of the n-th wrong PIN and the
        // whole wait is still ahead.
        gate.now -= 61s;
        if (c.wait > 0s)
        {
            // One millisecond before the end, retryAfterSeconds reports 1, so a part second rounds
            // up; for 5 wrong PINs that is 2 s − 1 ms.
            gate.now += c.wait - 1ms;
            const auto early = gate.session.login ("10.0.0.2", rightPin);
            EXPECT_EQ (early.outcome, Outcome::delayed);
            EXPECT_EQ (early.retryAfterSeconds, 1);
            gate.now += 1ms;
        }
        EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::accepted);
    }
}

TEST (RemoteSession, AWaitingAddressIsToldHowLongAndTriesDuringItDoNotCount)
{
    Gate gate;
    gate.wrongPinsWaitingOut ("10.0.0.2", 6);   // waits 4 s
    const auto waiting = gate.session.login ("10.0.0.2", wrongPin);
    EXPECT_EQ (waiting.outcome, Outcome::delayed);
    // Six wrong PINs give 4 s: three free, then 1, 2 and 4 s.
    EXPECT_EQ (waiting.retryAfterSeconds, 4);
    for (int i = 0; i < 100; ++i)
        gate.session.login ("10.0.0.2", wrongPin);
    gate.now += 4s;
    // The 100 tries refused during the wait did not raise the count, so the seventh doubles 4 s to
    // 8 s.
    gate.wrongPins ("10.0.0.2", 1);   // the seventh: 8 s, not more for the tries refused
    // Even the right PIN is refused during a wait, with the full 8 s left.
    EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).retryAfterSeconds, 8);
}

TEST (RemoteSession, WrongPinsFromManyAddressesNeverKeepAnotherOut)
{
    Gate gate;
    for (int device = 2; device <= 6; ++device)
        gate.wrongPinsWaitingOut ("10.0.1." + std::to_string (device), 5);
    EXPECT_EQ (gate.session.login ("10.0.1.7", rightPin).outcome, Outcome::accepted);

    for (int device = 0; device < 2000; ++device)   // more addresses than are kept
        gate.session.login ("10.1." + std::to_string (device / 250) + "." + std::to_string (device % 250), wrongPin);
    EXPECT_EQ (gate.session.login ("10.0.2.1", rightPin).outcome, Outcome::accepted);
}

TEST (RemoteSession, AnAddressIsSparedTheWaitOnlyWhileItHoldsASession)
{
    RemoteSession::Limits limits;
    limits.maxSessions = 1;
    Gate gate (limits);
    ASSERT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::accepted);
    // Ten wrong PINs from an address that holds a session bring no wait.
    gate.wrongPins ("10.0.0.2", 10);   // another browser on the band's laptop, mistyping
    EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::accepted);
    gate.wrongPins ("10.0.0.2", 10);

    // Another device's session pushes out its one: its wrong PINs count again.
    ASSERT_EQ (gate.session.login ("10.0.0.3", rightPin).outcome, Outcome::accepted);
    EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::delayed);
}

TEST (RemoteSession, AnIpv6DeviceCountsAsItsNetwork)
{
    Gate gate;
    // A device picks new addresses within its /64 at will: they count together.
    for (int i = 1; i <= 4; ++i)
        gate.wrongPins ("2001:db8:1:2::" + std::to_string (i), 1);
    // Four wrong PINs across one /64 pass the three free ones, so the whole /64 waits; the next
    // /64 does not.
    EXPECT_EQ (gate.session.login ("2001:db8:1:2:aaaa::9", rightPin).outcome, Outcome::delayed);
    EXPECT_EQ (gate.session.login ("2001:db8:1:3::1", rightPin).outcome, Outcome::accepted);

    // An IPv4 peer on a dual-stack socket is the same device as on an IPv4 one.
    gate.wrongPins ("::ffff:10.0.0.9", 4);
    // The IPv4-mapped form and the plain IPv4 address share one count.
    EXPECT_EQ (gate.session.login ("10.0.0.9", rightPin).outcome, Outcome::delayed);
}

TEST (RemoteSession, ARightPinStartsTheCountOfWrongOnesAgain)
{
    RemoteSession::Limits limits;
    limits.maxSessions = 1;
    Gate gate (limits);
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        gate.wrongPins ("10.0.0.2", limits.freeWrongPins);
        EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::accepted);
        gate.session.login ("10.0.0.9", rightPin);   // ends 10.0.0.2's session: no session spares it
    }
}

TEST (RemoteSession, TheCountIsForgottenAfterAnHourWithoutWrongPins)
{
    Gate gate;
    // Nine wrong PINs then an hour: three more stay free, so the count restarted from zero.
    gate.wrongPinsWaitingOut ("10.0.0.2", 9);
    gate.now += 3600s;
    gate.wrongPins ("10.0.0.2", 3);
    EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::accepted);
}

TEST (RemoteSession, TheWaitingAddressesAreListedLongestWaitFirst)
{
    Gate gate;
    EXPECT_TRUE (gate.session.delayedAddresses().empty());
    gate.wrongPinsWaitingOut ("10.0.0.3", 6);          // the clock moves 3 s; waits 4 s from then
    gate.wrongPinsWaitingOut ("2001:db8:1:2::7", 5);   // 1 s more; waits 2 s
    gate.wrongPins ("10.0.0.2", 4);                    // waits 1 s
    gate.wrongPins ("10.0.0.4", 2);                    // does not wait
    const auto waiting = gate.session.delayedAddresses();
    ASSERT_EQ (waiting.size(), 3u);
    EXPECT_EQ (waiting[0].address, "10.0.0.3");
    EXPECT_EQ (waiting[0].wrongPins, 6);
    EXPECT_EQ (waiting[0].secondsLeft, 3);
    // A /64 is listed in prefix form, not as the address that was used.
    EXPECT_EQ (waiting[1].address, "2001:db8:1:2::/64");
    EXPECT_EQ (waiting[1].wrongPins, 5);
    EXPECT_EQ (waiting[1].secondsLeft, 2);
    EXPECT_EQ (waiting[2].address, "10.0.0.2");
    EXPECT_EQ (waiting[2].secondsLeft, 1);

    gate.now += 2s;
    EXPECT_EQ (gate.session.delayedAddresses().size(), 1u);
}

TEST (RemoteSession, ANewPinEndsEverySessionAndForgetsEveryCount)
{
    Gate gate;
    const auto token = gate.session.login ("10.0.0.2", rightPin).token;
    gate.wrongPinsWaitingOut ("10.0.0.3", 10);
    const auto fresh = gate.session.renewPin();
    EXPECT_TRUE (RemoteSession::isWellFormedPin (fresh));
    EXPECT_EQ (gate.session.getPin(), fresh);
    EXPECT_FALSE (gate.session.isValid (token));
    EXPECT_TRUE (gate.session.delayedAddresses().empty());
    // A fresh PIN can equal the old one by chance, and then the old PIN is still right.
    if (fresh != rightPin)
    {
        EXPECT_EQ (gate.session.login ("10.0.0.2", rightPin).outcome, Outcome::wrongPin);
    }
    EXPECT_EQ (gate.session.login ("10.0.0.3", fresh).outcome, Outcome::accepted);
}

TEST (RemoteSession, TheOldestSessionEndsBeyondTheLimit)
{
    RemoteSession::Limits limits;
    limits.maxSessions = 3;
    Gate gate (limits);
    std::vector<std::string> tokens;
    for (int i = 0; i < 4; ++i)
        tokens.push_back (gate.session.login ("10.0.0.2", rightPin).token);
    EXPECT_FALSE (gate.session.isValid (tokens[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE (gate.session.isValid (tokens[(size_t) i]));
}

TEST (RemoteSession, PinsAreEightDigitsAndAStoredOneIsKeptOnlyWhenWellFormed)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
    {
        const auto pin = RemoteSession::makePin();
        EXPECT_TRUE (RemoteSession::isWellFormedPin (pin)) << pin;
        EXPECT_EQ (pin.size(), 8u);
        seen.insert (pin);
    }
    // With 50 draws from 10^8 PINs, any collision has a chance near 1.2 × 10^-5, and the check
    // tolerates one.
    EXPECT_GT (seen.size(), 48u);   // 50 draws from a hundred million collide rarely

    // A stored PIN with leading zeros is well formed, so it is kept as given.
    EXPECT_EQ (RemoteSession ("00471100").getPin(), "00471100");
    for (const char* stored : { "", "123456", "1234567", "123456789", "1234a678", " 1234567", "1234 5678" })
    {
        const auto made = RemoteSession (stored).getPin();
        EXPECT_TRUE (RemoteSession::isWellFormedPin (made)) << stored;
        // None of these stored strings is well formed, so each is replaced by a made PIN that
        // differs from it.
        EXPECT_NE (made, stored);
    }
}
