#include <gtest/gtest.h>
#include "remote/RemoteSession.h"
#include <set>

namespace
{
    using namespace std::chrono_literals;
    using Outcome = RemoteSession::Outcome;

    /** A session gate on a clock the test moves. */
    struct Gate
    {
        explicit Gate (RemoteSession::Limits limits = {})
            : session ("123456", limits, [this] { return now; }) {}

        std::chrono::steady_clock::time_point now {};
        RemoteSession session;
    };
}

TEST (RemoteSession, TheRightPinOpensASessionAndAWrongOneDoesNot)
{
    Gate gate;
    const auto wrong = gate.session.login ("10.0.0.2", "654321");
    EXPECT_EQ (wrong.outcome, Outcome::wrongPin);
    EXPECT_TRUE (wrong.token.empty());

    const auto right = gate.session.login ("10.0.0.2", "123456");
    ASSERT_EQ (right.outcome, Outcome::accepted);
    EXPECT_EQ (right.token.size(), 64u);
    EXPECT_TRUE (gate.session.isValid (right.token));
    EXPECT_FALSE (gate.session.isValid (""));
    EXPECT_FALSE (gate.session.isValid (std::string (64, '0')));

    const auto second = gate.session.login ("10.0.0.3", "123456");
    EXPECT_NE (second.token, right.token);
    EXPECT_TRUE (gate.session.isValid (right.token));
}

TEST (RemoteSession, AClientIsLockedOutAfterWrongPinsEvenWithTheRightOne)
{
    Gate gate;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (gate.session.login ("10.0.0.2", "000000").outcome, Outcome::wrongPin);
    EXPECT_EQ (gate.session.login ("10.0.0.2", "000000").outcome, Outcome::wrongPin);   // the fifth locks

    const auto locked = gate.session.login ("10.0.0.2", "123456");
    EXPECT_EQ (locked.outcome, Outcome::lockedOut);
    EXPECT_GT (locked.retryAfterSeconds, 0);
    EXPECT_LE (locked.retryAfterSeconds, 61);
    EXPECT_EQ (gate.session.login ("10.0.0.9", "123456").outcome, Outcome::accepted);   // others are not locked

    gate.now += 59s;
    EXPECT_EQ (gate.session.login ("10.0.0.2", "123456").outcome, Outcome::lockedOut);
    gate.now += 2s;
    EXPECT_EQ (gate.session.login ("10.0.0.2", "123456").outcome, Outcome::accepted);
}

TEST (RemoteSession, ARightPinStartsTheCountOfWrongOnesAgain)
{
    Gate gate;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 4; ++i)
            gate.session.login ("10.0.0.2", "000000");
        EXPECT_EQ (gate.session.login ("10.0.0.2", "123456").outcome, Outcome::accepted) << round;
    }
}

TEST (RemoteSession, ManyWrongPinsFromManyAddressesStopLoginsForEveryone)
{
    Gate gate;
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (gate.session.login ("10.0.1." + std::to_string (i), "000000").outcome, Outcome::wrongPin);
    gate.now += 60s;
    EXPECT_EQ (gate.session.login ("10.0.2.1", "000000").outcome, Outcome::wrongPin);   // the twentieth in the window
    EXPECT_EQ (gate.session.login ("10.0.2.2", "123456").outcome, Outcome::lockedOut);
    gate.now += 301s;
    EXPECT_EQ (gate.session.login ("10.0.2.2", "123456").outcome, Outcome::accepted);
}

TEST (RemoteSession, WrongPinsSpreadBeyondTheWindowDoNotAddUp)
{
    Gate gate;
    for (int i = 0; i < 40; ++i)
    {
        EXPECT_EQ (gate.session.login ("10.0.3." + std::to_string (i), "000000").outcome, Outcome::wrongPin) << i;
        gate.now += 32s;   // 19 or fewer within any 600 s
    }
}

TEST (RemoteSession, ANewPinEndsEverySessionAndRefusesTheOldPin)
{
    Gate gate;
    const auto token = gate.session.login ("10.0.0.2", "123456").token;
    const auto fresh = gate.session.renewPin();
    EXPECT_TRUE (RemoteSession::isWellFormedPin (fresh));
    EXPECT_EQ (gate.session.getPin(), fresh);
    EXPECT_FALSE (gate.session.isValid (token));
    if (fresh != "123456")
        EXPECT_EQ (gate.session.login ("10.0.0.2", "123456").outcome, Outcome::wrongPin);
    EXPECT_EQ (gate.session.login ("10.0.0.2", fresh).outcome, Outcome::accepted);
}

TEST (RemoteSession, TheOldestSessionEndsBeyondTheLimit)
{
    RemoteSession::Limits limits;
    limits.maxSessions = 3;
    Gate gate (limits);
    std::vector<std::string> tokens;
    for (int i = 0; i < 4; ++i)
        tokens.push_back (gate.session.login ("10.0.0.2", "123456").token);
    EXPECT_FALSE (gate.session.isValid (tokens[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE (gate.session.isValid (tokens[(size_t) i]));
}

TEST (RemoteSession, PinsAreSixDigitsAndAStoredOneIsKeptOnlyWhenWellFormed)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i)
    {
        const auto pin = RemoteSession::makePin();
        EXPECT_TRUE (RemoteSession::isWellFormedPin (pin)) << pin;
        seen.insert (pin);
    }
    EXPECT_GT (seen.size(), 45u);   // 50 draws from a million collide rarely

    EXPECT_EQ (RemoteSession ("004711").getPin(), "004711");
    for (const char* stored : { "", "12345", "1234567", "12a456", " 12345" })
        EXPECT_TRUE (RemoteSession::isWellFormedPin (RemoteSession (stored).getPin())) << stored;
}
