/*
 * Tests the browser remote's HTTP and WebSocket server over real loopback connections: it serves
 * only the page's own files, gives a session cookie for the right PIN, takes commands only with
 * that cookie, the right origin and the right Host, and delivers them on the message thread. Pages
 * receive the latest published state. Other tests check limits: per-address waits after wrong
 * PINs, per-address request slots, a page count, timeouts for silent connections, a bounded
 * command queue and rate-limited logging. Distinct 127.0.0.n source addresses stand in for
 * separate devices.
 */
#include <gtest/gtest.h>
#include "remote/RemoteServer.h"
#include "LogCapture.h"
#include "RemoteTestClient.h"
#include "support/WaitFor.h"
#include <atomic>
#include <memory>
#include <thread>

namespace
{
    using namespace RemoteTestClient;

    // Eight digits, the length the login parser requires.
    constexpr const char* pin = "24681012";

    std::string pinBody (const std::string& digits) { return "{\"pin\":\"" + digits + "\"}"; }

    /** 127.0.0.first, 127.0.0.first+1...: devices of their own on the network. */
    SocketOptions fromDevice (int n) { return { "127.0.0." + std::to_string (n) }; }

    struct RemoteServerTest : ::testing::Test
    {
        void SetUp() override
        {
            // Port 0 lets the system choose, and getPort reports the port actually bound for every
            // request in the test.
            ASSERT_TRUE (server.start (0, false)) << server.getLastError();
            port = server.getPort();
            ASSERT_GT (port, 0);
        }

        std::string login (const SocketOptions& from = {})
        {
            // The returned value is the cookie as sent back in a Cookie header, or empty when
            // login failed.
            return cookieFrom (request (port, "POST", "/api/login", pinBody (pin), {}, from));
        }

        bool pumpUntil (std::function<bool()> done)
        {
            // At most 250 turns of 20 ms, so about five seconds, for commands posted to the
            // message thread to arrive.
            for (int i = 0; i < 250 && ! done(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return done();
        }

        LogCapture log;   // first: the server's threads log until it stops
        // Declared before the server, which is built with a reference to it, so it exists first
        // and is destroyed after the server.
        RemoteSession session { pin };
        std::vector<RemoteProtocol::Command> received;
        RemoteServer server { session, [this] (const RemoteProtocol::Command& c)
        {
            // Every delivered command is checked to run on the message thread, and stored in
            // arrival order.
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            received.push_back (c);
        } };
        int port = 0;
    };
}

TEST_F (RemoteServerTest, ServesOnlyThePagesOwnFiles)
{
    struct Case { const char* path; int status; const char* type; };
    // Only "/", index.html, remote.js and remote.css are served; traversal, encoded traversal,
    // other names and a trailing slash all give 404.
    const Case cases[] = {
        { "/", 200, "text/html" },          { "/index.html", 200, "text/html" },
        { "/remote.js", 200, "text/javascript" }, { "/remote.css", 200, "text/css" },
        { "/../../etc/passwd", 404, nullptr }, { "/%2e%2e/%2e%2e/etc/passwd", 404, nullptr },
        { "/remote_page.html", 404, nullptr }, { "/play.svg", 404, nullptr }, { "/remote.js/", 404, nullptr },
    };
    for (const auto& c : cases)
    {
        const auto r = request (port, "GET", c.path);
        EXPECT_EQ (r.status, c.status) << c.path;
        if (c.type != nullptr)
        {
            EXPECT_TRUE (r.hasHeader (std::string ("Content-Type: ") + c.type)) << c.path;
            // Each served file tells the browser not to cache it.
            EXPECT_TRUE (r.hasHeader ("Cache-Control: no-store")) << c.path;
        }
    }
    // The index page loads the script from the path served above.
    EXPECT_NE (request (port, "GET", "/").body.find ("/remote.js"), std::string::npos);
}

TEST_F (RemoteServerTest, ThePinGivesAnHttpOnlyStrictSessionCookie)
{
    // A well-formed wrong PIN gives 403 and no cookie.
    const auto wrong = request (port, "POST", "/api/login", pinBody ("11111111"));
    EXPECT_EQ (wrong.status, 403);
    EXPECT_FALSE (wrong.hasHeader ("Set-Cookie"));

    const auto right = request (port, "POST", "/api/login", pinBody (pin));
    EXPECT_EQ (right.status, 200);
    const auto at = right.headers.find ("Set-Cookie: ");
    ASSERT_NE (at, std::string::npos);
    const auto setCookie = right.headers.substr (at, right.headers.find ("\r\n", at) - at);
    EXPECT_EQ (setCookie.rfind ("Set-Cookie: qvsession=", 0), 0u);
    EXPECT_NE (setCookie.find ("HttpOnly"), std::string::npos);
    EXPECT_NE (setCookie.find ("SameSite=Strict"), std::string::npos);
    EXPECT_EQ (request (port, "GET", "/api/state", {}, { "Cookie: " + cookieFrom (right) }).status, 200);

    // A body that is not a valid pin, such as a number or six digits, gives 400 instead of the 403
    // for a wrong PIN.
    EXPECT_EQ (request (port, "POST", "/api/login", "{\"pin\":24681012}").status, 400);
    EXPECT_EQ (request (port, "POST", "/api/login", pinBody ("246810")).status, 400);   // the old length
}

TEST_F (RemoteServerTest, AnAddressWaitsAfterWrongPinsAndTheOthersDoNot)
{
    const RemoteSession::Limits limits;
    // After the free wrong PINs plus one more, all answered 403, the address must wait: even the
    // right PIN gets 429 with a one-second Retry-After.
    for (int i = 0; i < limits.freeWrongPins + 1; ++i)
        EXPECT_EQ (request (port, "POST", "/api/login", pinBody ("00000000"), {}, fromDevice (2)).status, 403) << i;
    const auto waiting = request (port, "POST", "/api/login", pinBody (pin), {}, fromDevice (2));
    EXPECT_EQ (waiting.status, 429);
    EXPECT_TRUE (waiting.hasHeader ("Retry-After: 1"));
    // Waiting is per address, so another device logs in at once.
    EXPECT_EQ (request (port, "POST", "/api/login", pinBody (pin), {}, fromDevice (3)).status, 200);
}

TEST_F (RemoteServerTest, WrongPinsFromFiveAddressesDoNotKeepASixthOut)
{
    // Twenty-five wrong PINs spread over five addresses do not make the server refuse a correct
    // PIN from a new address.
    for (int device = 2; device <= 6; ++device)
        for (int i = 0; i < 5; ++i)
            request (port, "POST", "/api/login", pinBody ("00000000"), {}, fromDevice (device));
    EXPECT_EQ (request (port, "POST", "/api/login", pinBody (pin), {}, fromDevice (7)).status, 200);
}

TEST_F (RemoteServerTest, CommandsNeedASessionAndReachTheMessageThread)
{
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"playPause"})").status, 401);
    // A cookie of the right shape that no login issued is refused like no cookie at all.
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"playPause"})", { "Cookie: qvsession=" + std::string (64, 'a') }).status, 401);
    EXPECT_EQ (request (port, "GET", "/api/state").status, 401);

    const auto cookie = login();
    ASSERT_FALSE (cookie.empty());
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"playPause"})", { "Cookie: " + cookie }).status, 202);
    // The session cookie is found among other cookies in the header.
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"song":2})", { "Cookie: theme=dark; " + cookie + "; lang=en" }).status, 202);
    // An invalid command is refused with 400 and never reaches the handler, so only two commands
    // arrive.
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"rm -rf"})", { "Cookie: " + cookie }).status, 400);
    ASSERT_TRUE (pumpUntil ([this] { return received.size() >= 2; }));
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].actionId, "playPause");
    EXPECT_EQ (received[1].songIndex, 2);

    // Renewing the PIN invalidates the cookie issued before it.
    session.renewPin();   // ends the session
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"stop"})", { "Cookie: " + cookie }).status, 401);
}

TEST_F (RemoteServerTest, AnotherSitesPageAndOversizedBodiesAreRefused)
{
    const auto cookie = login();
    // A foreign Origin is refused even with a valid session, while the server's own origin and
    // port are accepted.
    const auto foreign = request (port, "POST", "/api/command", R"({"action":"stop"})",
                                  { "Cookie: " + cookie, "Origin: http://evil.example" });
    EXPECT_EQ (foreign.status, 403);
    const auto own = request (port, "POST", "/api/command", R"({"action":"stop"})",
                              { "Cookie: " + cookie, "Origin: http://127.0.0.1:" + std::to_string (port) });
    EXPECT_EQ (own.status, 202);

    // The 4096-byte padding takes the body past the command size limit, so it gets 400; an
    // unsupported method gets 405.
    const auto big = "{\"action\":\"stop\"" + std::string (4096, ' ') + "}";
    EXPECT_EQ (request (port, "POST", "/api/command", big, { "Cookie: " + cookie }).status, 400);
    EXPECT_EQ (request (port, "DELETE", "/api/command", {}, { "Cookie: " + cookie }).status, 405);
    // Only the accepted own-origin command may arrive; the wait's result is not checked, so the
    // count after it decides.
    pumpUntil ([this] { return received.size() >= 1; });
    EXPECT_EQ (received.size(), 1u);
}

TEST_F (RemoteServerTest, RequestsNamingAnotherHostAreRefusedWith421)
{
    const auto p = std::to_string (port);
    const auto machine = juce::SystemStats::getComputerName().toStdString();
    struct Case { std::string host; int status; };
    // The Host must name this machine, as loopback, localhost, the computer name or that name with
    // .local, together with the server's port; anything else, including a missing port, gets 421
    // and no cookie.
    const std::vector<Case> cases {
        { "127.0.0.1:" + p, 200 },      { "localhost:" + p, 200 },   { "LocalHost:" + p, 200 },
        { "[::1]:" + p, 200 },          { machine + ":" + p, 200 },  { machine + ".local:" + p, 200 },
        { "evil.example:" + p, 421 },   { "evil.example", 421 },     { "127.0.0.1", 421 },
        { "127.0.0.1:1", 421 },         { "localhost.evil.example:" + p, 421 },   { "8.8.8.8:" + p, 421 },
        { "127.0.0.1:" + p + "@evil.example", 421 },                { " ", 421 },
    };
    for (const auto& c : cases)
    {
        const auto login = request (port, "POST", "/api/login", pinBody (pin), {}, {}, c.host);
        EXPECT_EQ (login.status, c.status) << c.host;
        EXPECT_EQ (login.hasHeader ("Set-Cookie"), c.status == 200) << c.host;
        EXPECT_EQ (request (port, "GET", "/", {}, {}, {}, c.host).status, c.status) << c.host;
    }

    Connection noHost (port);
    // A request with no Host header at all is refused with 421.
    noHost.send ("GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_EQ (parseResponse (noHost.receiveAll (5000)).status, 421);

    // The page's WebSocket too: a rebound page must not get the state with a stolen cookie.
    const auto cookie = login();
    Connection socket (port);
    ASSERT_TRUE (socket.send ("GET /ws HTTP/1.1\r\nHost: evil.example:" + p + "\r\nCookie: " + cookie
                              + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"));
    // The upgrade is refused before any page is registered, so the server counts no pages.
    EXPECT_EQ (parseResponse (socket.receiveAll (5000)).status, 421);
    EXPECT_EQ (server.getNumPages(), 0);
}

TEST_F (RemoteServerTest, TheLatestStateIsWhatAPageAsksFor)
{
    const auto cookie = login();
    // Only the last published state is kept; the earlier one is never seen by anyone asking
    // afterwards.
    server.publish (R"({"title":"one"})");
    server.publish (R"({"title":"two"})");
    EXPECT_EQ (request (port, "GET", "/api/state", {}, { "Cookie: " + cookie }).body, R"({"title":"two"})");

    Page page (port, cookie);
    ASSERT_TRUE (page.isAccepted());
    // A new page gets the latest state first, then each later publish.
    EXPECT_EQ (page.receiveText (5000), std::optional<std::string> (R"({"title":"two"})"));
    server.publish (R"({"title":"three"})");
    EXPECT_EQ (page.receiveText (5000), std::optional<std::string> (R"({"title":"three"})"));
}

TEST_F (RemoteServerTest, ConnectionsThatSendNoRequestDoNotKeepAPhoneOut)
{
    // More silent connections from other devices than the server has threads for pages and requests.
    std::vector<std::unique_ptr<Connection>> silent;
    // Sixty idle connections from twelve addresses, plus one request that never ends, hold
    // connections open while the timed requests below run.
    for (int i = 0; i < 60; ++i)
        silent.push_back (std::make_unique<Connection> (port, fromDevice (2 + i % 12)));
    silent.push_back (std::make_unique<Connection> (port, fromDevice (20)));
    silent.back()->send ("GET / HTTP/1.1\r\nHost: 127.0.0.1");   // a request that never ends

    const auto started = std::chrono::steady_clock::now();
    for (const char* file : { "/", "/remote.js", "/remote.css" })
        EXPECT_EQ (request (port, "GET", file).status, 200) << file;
    const auto cookie = login();
    EXPECT_FALSE (cookie.empty());
    Page page (port, cookie);
    EXPECT_TRUE (page.isAccepted());
    // Files, login and a page must all succeed within two seconds despite the idle connections.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (2));

    // And the silent ones are let go once the time for a request has passed.
    for (auto& connection : silent)
        EXPECT_TRUE (connection->waitForClose (RemoteServer::requestTimeoutMs + 3000));
}

TEST_F (RemoteServerTest, RequestsWithoutASessionAreLimitedPerAddressButNotThoseWithOne)
{
    const auto cookie = login (fromDevice (2));
    // Logins whose bodies never come hold their places until the request time runs out.
    std::vector<std::unique_ptr<Connection>> stalled;
    // Each stalled login declares a 20-byte body but sends one byte, so it keeps its slot until
    // the request timeout.
    for (int i = 0; i < RemoteServer::maxRequestsPerAddress; ++i)
    {
        stalled.push_back (std::make_unique<Connection> (port, fromDevice (2)));
        stalled.back()->send ("POST /api/login HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (port)
                              + "\r\nContent-Type: application/json\r\nContent-Length: 20\r\n\r\n{");
    }
    // Once the address's slots are full, requests without a session from it get 503; the wait
    // covers the slots filling up.
    const auto refused = [&] { return request (port, "GET", "/", {}, {}, fromDevice (2)).status == 503; };
    ASSERT_TRUE (waitFor (refused, 1500));
    const auto busy = request (port, "GET", "/remote.js", {}, {}, fromDevice (2));
    EXPECT_EQ (busy.status, 503);
    EXPECT_TRUE (busy.hasHeader ("Retry-After: 1"));
    // The limit is per address and skips requests with a session, so another device and the cookie
    // holder are both served.
    EXPECT_EQ (request (port, "GET", "/", {}, {}, fromDevice (3)).status, 200);
    EXPECT_EQ (request (port, "GET", "/api/state", {}, { "Cookie: " + cookie }, fromDevice (2)).status, 200);

    // The bodies that never came end the stalled logins, and their places are free again.
    for (auto& connection : stalled)
        EXPECT_EQ (parseResponse (connection->receive (RemoteServer::requestTimeoutMs + 3000)).status, 400);
    EXPECT_TRUE (waitFor ([&] { return request (port, "GET", "/", {}, {}, fromDevice (2)).status == 200; }, 10000));
}

TEST_F (RemoteServerTest, PagesOpeningAtOnceStayWithinTheLimit)
{
    const auto cookie = login();
    // Twenty-four more pages than the limit, all opened at once.
    constexpr int tries = RemoteServer::maxPages + 24;
    std::vector<std::unique_ptr<Page>> pages (tries);
    std::atomic<int> ready { 0 };
    std::vector<std::thread> openers;
    for (int i = 0; i < tries; ++i)
        openers.emplace_back ([&, i]
        {
            // Each thread spins until all have started, so the connections reach the server as
            // close together as possible.
            ++ready;
            while (ready < tries)
                std::this_thread::yield();
            pages[(size_t) i] = std::make_unique<Page> (port, cookie);
        });
    for (auto& t : openers)
        t.join();

    int accepted = 0;
    for (const auto& p : pages)
        accepted += p->isAccepted() ? 1 : 0;
    // Exactly maxPages are accepted, and the server's own count agrees.
    EXPECT_EQ (accepted, RemoteServer::maxPages);
    EXPECT_EQ (server.getNumPages(), RemoteServer::maxPages);

    pages.clear();   // as they close, others are taken again
    // Closing the pages must bring the count back to zero before another page is accepted.
    ASSERT_TRUE (waitFor ([this] { return server.getNumPages() == 0; }, 5000));
    EXPECT_TRUE (Page (port, cookie).isAccepted());
    EXPECT_LE (log.count ("page"), 2);   // the pages' churn in a line or two, not a line each
}

TEST_F (RemoteServerTest, APageThatStopsReadingHoldsUpNoOtherPage)
{
    const auto cookie = login();
    // This page is opened but never read from, so the server's writes to it back up.
    Page stuck (port, cookie, { "127.0.0.2", 4096, 536 });
    Page reading (port, cookie);
    ASSERT_TRUE (stuck.isAccepted());
    ASSERT_TRUE (reading.isAccepted());

    std::atomic<bool> done { false };
    std::atomic<double> longestGapMs { 0.0 };
    std::atomic<int> states { 0 };
    std::thread reader ([&]
    {
        auto last = std::chrono::steady_clock::now();
        while (! done)
            if (reading.receiveText (100))
            {
                const auto now = std::chrono::steady_clock::now();
                // Tracks the longest time between two states arriving at the page that does read.
                longestGapMs = std::max (longestGapMs.load(), std::chrono::duration<double, std::milli> (now - last).count());
                last = now;
                ++states;
            }
    });

    // Large states, ten a second: the stuck page's buffers fill within the first second.
    for (int i = 0; i < 50; ++i)
    {
        // Fifty states with 64 KiB of padding, one every 100 ms, for about five seconds in all.
        server.publish ("{\"n\":" + juce::String (i) + ",\"pad\":\"" + juce::String::repeatedString ("x", 65536) + "\"}");
        juce::Thread::sleep (100);
    }
    done = true;
    reader.join();
    // The reading page must still get states regularly: no gap of two seconds and more than half
    // of the fifty.
    EXPECT_LT (longestGapMs.load(), 2000.0);
    EXPECT_GT (states.load(), 25);
}

TEST_F (RemoteServerTest, AFloodOfCommandsFromAPageIsDroppedWithOneLogLine)
{
    const auto cookie = login();
    {
        Page page (port, cookie);
        ASSERT_TRUE (page.isAccepted());
        // The test does not pump the message thread during the flood, so commands beyond the
        // queue's size are dropped.
        for (int i = 0; i < 1000; ++i)
            ASSERT_TRUE (page.sendText (R"({"action":"tempoUp"})"));
        // Frames are read in order: once the page's closing is seen, the flood has all been taken.
        page.socket().send (std::string ("\x88\x80\0\0\0\0", 6));
        // The page's closing is sent after all its commands, so once the server counts no pages
        // the whole flood has been read.
        ASSERT_TRUE (waitFor ([this] { return server.getNumPages() == 0; }, 10000));
    }
    // The message thread had taken nothing: all but what the queue holds was dropped.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    // Pumping now delivers exactly what the queue held, and the drops are reported in a single
    // line.
    EXPECT_EQ (received.size(), RemoteServer::commandQueueSize);
    EXPECT_EQ (log.count ("commands dropped") + log.count ("command dropped"), 1);

    // Once the player has caught up, a page's commands go through again.
    Page page (port, cookie);
    ASSERT_TRUE (page.isAccepted());
    page.sendText (R"({"action":"stop"})");
    // A command sent after the queue has drained is delivered, and it is the last one received.
    ASSERT_TRUE (pumpUntil ([this] { return received.size() > RemoteServer::commandQueueSize; }));
    EXPECT_EQ (received.back().actionId, "stop");
}

TEST_F (RemoteServerTest, ALoginFloodWritesAFewLinesNotOneEach)
{
    const auto before = log.lines().size();
    for (int i = 0; i < 300; ++i)
        request (port, "POST", "/api/login", pinBody ("00000000"), {}, fromDevice (2 + i % 2));
    for (int i = 0; i < 100; ++i)
        request (port, "GET", "/", {}, {}, {}, "evil.example:" + std::to_string (port));
    EXPECT_EQ (log.count ("remote: wrong PIN refused"), 1);
    EXPECT_EQ (log.count ("refused while the address waits"), 1);
    EXPECT_EQ (log.count ("for another host refused"), 1);
    EXPECT_EQ (log.lines().size(), before + 3);
}

TEST_F (RemoteServerTest, OnlyLoopbackUnlessTheNetworkIsChosen)
{
    // Whatever other address this machine has, a loopback-only server does not listen on it.
    for (const auto& address : juce::IPAddress::getAllAddresses())
    {
        // Loopback and IPv6 addresses are skipped; every remaining address must refuse the
        // connection.
        if (address.isIPv6 || address == juce::IPAddress::local())
            continue;
        juce::StreamingSocket socket;
        EXPECT_FALSE (socket.connect (address.toString(), port, 1000)) << address.toString();
    }
    const auto taken = port;
    RemoteSession other;
    // A second server with an empty command handler cannot bind the port the fixture's server
    // holds, and its error names that port.
    RemoteServer second (other, {});
    EXPECT_FALSE (second.start (taken, false));
    EXPECT_TRUE (second.getLastError().contains (juce::String (taken)));
}
