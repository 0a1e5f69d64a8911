#include <gtest/gtest.h>
#include "remote/RemoteServer.h"

namespace
{
    struct Response
    {
        int status = 0;
        juce::String headers, body;
    };

    /** One HTTP/1.1 request over a fresh loopback connection, as a browser would send it. */
    Response request (int port, const juce::String& method, const juce::String& path,
                      const juce::String& body = {}, const juce::StringArray& extraHeaders = {})
    {
        juce::StreamingSocket socket;
        if (! socket.connect ("127.0.0.1", port, 2000))
            return {};
        auto text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + juce::String (port) + "\r\n";
        for (const auto& h : extraHeaders)
            text << h << "\r\n";
        if (method == "POST")
            text << "Content-Type: application/json\r\nContent-Length: " << (int) body.getNumBytesAsUTF8() << "\r\n";
        text << "Connection: close\r\n\r\n" << body;
        socket.write (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());

        juce::MemoryOutputStream received;
        char buffer[4096];
        for (;;)
        {
            if (socket.waitUntilReady (true, 3000) != 1)
                break;
            const int n = socket.read (buffer, sizeof (buffer), false);
            if (n <= 0)
                break;
            received.write (buffer, (size_t) n);
        }
        const auto all = received.toString();
        Response r;
        r.status = all.fromFirstOccurrenceOf (" ", false, false).getIntValue();
        r.headers = all.upToFirstOccurrenceOf ("\r\n\r\n", false, false);
        r.body = all.fromFirstOccurrenceOf ("\r\n\r\n", false, false);
        return r;
    }

    juce::String cookieFrom (const Response& r)
    {
        return r.headers.fromFirstOccurrenceOf ("Set-Cookie: ", false, true).upToFirstOccurrenceOf (";", false, false);
    }

    struct RemoteServerTest : ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE (server.start (0, false)) << server.getLastError();
            port = server.getPort();
            ASSERT_GT (port, 0);
        }

        juce::String login()
        {
            return cookieFrom (request (port, "POST", "/api/login", "{\"pin\":\"" + juce::String (session.getPin()) + "\"}"));
        }

        bool pumpUntil (std::function<bool()> done)
        {
            for (int i = 0; i < 100 && ! done(); ++i)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            return done();
        }

        RemoteSession session { "246810" };
        std::vector<RemoteProtocol::Command> received;
        RemoteServer server { session, [this] (const RemoteProtocol::Command& c)
        {
            EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
            received.push_back (c);
        } };
        int port = 0;
    };
}

TEST_F (RemoteServerTest, ServesOnlyThePagesOwnFiles)
{
    struct Case { const char* path; int status; const char* type; };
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
            EXPECT_TRUE (r.headers.contains (juce::String ("Content-Type: ") + c.type)) << c.path;
            EXPECT_TRUE (r.headers.contains ("Cache-Control: no-store")) << c.path;
        }
    }
    EXPECT_TRUE (request (port, "GET", "/").body.contains ("/remote.js"));
}

TEST_F (RemoteServerTest, ThePinGivesAnHttpOnlyStrictSessionCookie)
{
    const auto wrong = request (port, "POST", "/api/login", R"({"pin":"111111"})");
    EXPECT_EQ (wrong.status, 403);
    EXPECT_FALSE (wrong.headers.contains ("Set-Cookie"));

    const auto right = request (port, "POST", "/api/login", R"({"pin":"246810"})");
    EXPECT_EQ (right.status, 200);
    const auto setCookie = right.headers.fromFirstOccurrenceOf ("Set-Cookie: ", false, true).upToFirstOccurrenceOf ("\r\n", false, false);
    EXPECT_TRUE (setCookie.startsWith ("qvsession="));
    EXPECT_TRUE (setCookie.contains ("HttpOnly"));
    EXPECT_TRUE (setCookie.contains ("SameSite=Strict"));
    EXPECT_EQ (request (port, "GET", "/api/state", {}, { "Cookie: " + cookieFrom (right) }).status, 200);

    EXPECT_EQ (request (port, "POST", "/api/login", R"({"pin":246810})").status, 400);
}

TEST_F (RemoteServerTest, RepeatedWrongPinsAreLockedOut)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (request (port, "POST", "/api/login", R"({"pin":"000000"})").status, 403) << i;
    const auto locked = request (port, "POST", "/api/login", R"({"pin":"246810"})");
    EXPECT_EQ (locked.status, 429);
    EXPECT_TRUE (locked.headers.contains ("Retry-After: "));
}

TEST_F (RemoteServerTest, CommandsNeedASessionAndReachTheMessageThread)
{
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"playPause"})").status, 401);
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"playPause"})", { "Cookie: qvsession=" + juce::String::repeatedString ("a", 64) }).status, 401);
    EXPECT_EQ (request (port, "GET", "/api/state").status, 401);

    const auto cookie = login();
    ASSERT_TRUE (cookie.isNotEmpty());
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"playPause"})", { "Cookie: " + cookie }).status, 202);
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"song":2})", { "Cookie: " + cookie }).status, 202);
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"rm -rf"})", { "Cookie: " + cookie }).status, 400);
    ASSERT_TRUE (pumpUntil ([this] { return received.size() >= 2; }));
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[0].actionId, "playPause");
    EXPECT_EQ (received[1].songIndex, 2);

    session.renewPin();   // ends the session
    EXPECT_EQ (request (port, "POST", "/api/command", R"({"action":"stop"})", { "Cookie: " + cookie }).status, 401);
}

TEST_F (RemoteServerTest, AnotherSitesPageAndOversizedBodiesAreRefused)
{
    const auto cookie = login();
    const auto foreign = request (port, "POST", "/api/command", R"({"action":"stop"})",
                                  { "Cookie: " + cookie, "Origin: http://evil.example" });
    EXPECT_EQ (foreign.status, 403);
    const auto own = request (port, "POST", "/api/command", R"({"action":"stop"})",
                              { "Cookie: " + cookie, "Origin: http://127.0.0.1:" + juce::String (port) });
    EXPECT_EQ (own.status, 202);

    const auto big = "{\"action\":\"stop\"" + juce::String::repeatedString (" ", 4096) + "}";
    EXPECT_EQ (request (port, "POST", "/api/command", big, { "Cookie: " + cookie }).status, 400);
    EXPECT_EQ (request (port, "DELETE", "/api/command", {}, { "Cookie: " + cookie }).status, 405);
    pumpUntil ([this] { return received.size() >= 1; });
    EXPECT_EQ (received.size(), 1u);
}

TEST_F (RemoteServerTest, TheLatestStateIsWhatAPageAsksFor)
{
    const auto cookie = login();
    server.publish (R"({"title":"one"})");
    server.publish (R"({"title":"two"})");
    ASSERT_TRUE (pumpUntil ([&] { return request (port, "GET", "/api/state", {}, { "Cookie: " + cookie }).body == R"({"title":"two"})"; }));
}

TEST_F (RemoteServerTest, OnlyLoopbackUnlessTheNetworkIsChosen)
{
    // Whatever other address this machine has, a loopback-only server does not listen on it.
    for (const auto& address : juce::IPAddress::getAllAddresses())
    {
        if (address.isIPv6 || address == juce::IPAddress::local())
            continue;
        juce::StreamingSocket socket;
        EXPECT_FALSE (socket.connect (address.toString(), port, 1000)) << address.toString();
    }
    const auto taken = port;
    RemoteSession other;
    RemoteServer second (other, {});
    EXPECT_FALSE (second.start (taken, false));
    EXPECT_TRUE (second.getLastError().contains (juce::String (taken)));
}
