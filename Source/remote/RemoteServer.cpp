/*
 * Serves the browser remote over civetweb. Each request is first admitted by its Host, and, when
 * it carries no session, by per-address and total request places. It is then routed to the
 * embedded files, the PIN login, one-off commands or the state. /ws upgrades become pages, each
 * with its own writer thread that receives the state publish() offers. Commands from both paths go
 * through a bounded CommandQueue to the handler given at construction. A Connection record lives
 * in civetweb's per-connection data from admit() until connectionClosed().
 */
#include "RemoteServer.h"
#include "RemotePage.h"
#include "base/PlayerLog.h"
#include <civetweb.h>
#include <condition_variable>
#include <thread>

namespace
{
    /** Every answer: nothing cached, no sniffing, not framed by other sites, no outside sources. */
    constexpr const char* commonHeaders =
        "Cache-Control: no-store\r\n"
        "X-Content-Type-Options: nosniff\r\n"
        "X-Frame-Options: DENY\r\n"
        "Referrer-Policy: no-referrer\r\n"
        "Content-Security-Policy: default-src 'self'; connect-src 'self'; frame-ancestors 'none'\r\n"
        "Connection: close\r\n";

    // Windows for the counted log lines built in the constructor; timerCallback flushes them every
    // second.
    constexpr auto logWindow = std::chrono::seconds (10);
    constexpr auto pagesLogWindow = std::chrono::seconds (1);
    constexpr double ownHostRereadMs = 2000.0;   // the machine's addresses change when its network does

    // Writes the status line, the common headers, the type and length, then extraHeaders, each of
    // which must end in \r\n. The lone \r\n closes the header block, and the body follows in one
    // mg_write.
    void respond (mg_connection* conn, int status, const char* reason, const char* mimeType,
                  std::string_view body, const std::string& extraHeaders = {})
    {
        mg_printf (conn, "HTTP/1.1 %d %s\r\n%sContent-Type: %s\r\nContent-Length: %zu\r\n%s\r\n",
                   status, reason, commonHeaders, mimeType, body.size(), extraHeaders.c_str());
        mg_write (conn, body.data(), body.size());
    }

    void respondJson (mg_connection* conn, int status, const char* reason, std::string_view body,
                      const std::string& extraHeaders = {})
    {
        respond (conn, status, reason, "application/json", body, extraHeaders);
    }

    // A missing header reads as empty. An absent Origin therefore passes isSameOrigin, while an
    // absent Host fails isOwnHost.
    const char* header (const mg_connection* conn, const char* name)
    {
        const char* value = mg_get_header (conn, name);
        return value != nullptr ? value : "";
    }

    bool isSameOrigin (const mg_connection* conn)
    {
        return RemoteProtocol::isSameOrigin (header (conn, "Origin"), header (conn, "Host"));
    }

    /** The body of a small request; nothing when it is larger than any message may be. */
    std::optional<std::string> readBody (mg_connection* conn)
    {
        // A negative declared length, or one over 512 bytes, is refused before anything is read.
        const auto declared = mg_get_request_info (conn)->content_length;
        if (declared < 0 || declared > (long long) RemoteProtocol::maxMessageBytes)
            return std::nullopt;
        std::string body ((size_t) declared, '\0');
        size_t got = 0;
        // Reads until the declared length has arrived. An early end or an error gives nothing
        // rather than a partial body; a zero length gives an empty body, which the parsers refuse.
        while (got < body.size())
        {
            const int n = mg_read (conn, body.data() + got, body.size() - got);
            if (n <= 0)
                return std::nullopt;
            got += (size_t) n;
        }
        return body;
    }

    // Builds the names and addresses a Host header may use: localhost, the computer name and its
    // .local form, both loopback addresses, and every address the machine reports at this moment.
    // Example: on a computer named studio, port 8080, 'studio.local:8080' is accepted.
    RemoteProtocol::OwnHost readOwnHost (int port)
    {
        RemoteProtocol::OwnHost own;
        own.port = port;
        own.names = { "localhost" };
        if (const auto name = juce::SystemStats::getComputerName().toStdString(); ! name.empty())
            own.names.insert (own.names.end(), { name, name + ".local" });   // .local: as phones find it (mDNS)
        own.addresses = { *NetworkAddress::parse ("127.0.0.1"), *NetworkAddress::parse ("::1") };
        for (const auto& address : juce::IPAddress::getAllAddresses (true))
            if (const auto parsed = NetworkAddress::parse (address.toString().toStdString()))
                own.addresses.push_back (*parsed);
        return own;
    }

    // Example: countOf (3, "page", "pages") gives "3 pages".
    juce::String countOf (int n, const char* one, const char* many)
    {
        return juce::String (n) + " " + (n == 1 ? one : many);
    }
}

//==============================================================================
/** What the server knows of one connection once its request has come (keep-alive is off: a
    connection carries one request, or one page). */
struct RemoteServer::Connection
{
    // The key for this device's count in requestsByAddress, taken from deviceKeyOf on the remote
    // address.
    std::string device;
    bool withoutSession = false;   // holds one of the places for requests without a session
    // The session a page was accepted with. pageMessage checks it again on each text frame, so the
    // page stops being obeyed once that session ends.
    std::string pageToken;
};

/** One open page: the latest state it has not been sent, and the thread that sends it, so that
    a page that stops reading blocks only its own writes. */
class RemoteServer::Page
{
public:
    Page (RemoteSession& s, std::string sessionToken) : session (s), token (std::move (sessionToken)) {}
    ~Page() { stop(); }

    // Called once, from pageReady on the connection's thread, after reservePage created the page.
    // The first state is placed before the writer starts, so it is the page's first frame; an
    // empty state sends nothing until publish() offers one.
    void start (mg_connection* connection, const std::string& firstState)
    {
        conn = connection;
        if (! firstState.empty())
            offer (firstState);
        // The thread captures this. stop() joins it, and the destructor calls stop(), so it ends
        // before the Page does.
        writer = std::thread ([this] { sendLatest(); });
    }

    /** Replaces whatever was waiting: a state not sent yet is stale once a newer one comes. */
    void offer (const std::string& json)
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            latest = json;
            fresh = true;
        }
        wake.notify_one();
    }

    /** Returns once the writer is out of any write (bounded by the server's send timeout). */
    void stop()
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            closing = true;
        }
        wake.notify_one();
        if (writer.joinable())
            writer.join();
    }

private:
    // Waits for a fresh state or for closing, and closing wins even when a state is waiting. The
    // state is moved out under the lock and written without it, so offer() never waits on a write.
    void sendLatest()
    {
        for (;;)
        {
            std::string json;
            {
                std::unique_lock<std::mutex> guard (lock);
                wake.wait (guard, [this] { return fresh || closing; });
                if (closing)
                    return;
                json = std::move (latest);
                fresh = false;
            }
            // Checked before every write rather than once at acceptance, so the close goes out the
            // next time a state arrives.
            if (! session.isValid (token))
            {
                // A session ended by a new PIN closes its pages.
                mg_websocket_write (conn, MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE, "", 0);
                return;
            }
            // A write cut short by the send time-out leaves a broken frame: the page gets nothing more.
            if (mg_websocket_write (conn, MG_WEBSOCKET_OPCODE_TEXT, json.data(), json.size()) < (int) json.size())
            {
                plog ("remote: a page stopped taking the state; it gets none until it reconnects");
                return;
            }
        }
    }

    RemoteSession& session;
    const std::string token;
    mg_connection* conn = nullptr;
    std::mutex lock;
    std::condition_variable wake;
    // latest and fresh form a one-slot mailbox: offer() overwrites it and the writer empties it.
    std::string latest;
    // closing is never reset, so a stopped Page is not started again.
    bool fresh = false, closing = false;
    std::thread writer;
};

//==============================================================================
RemoteServer::RemoteServer (RemoteSession& s, CommandHandler onCommand)
    : session (s),
      wrongPinLog (logWindow, [] (int n) { return "remote: wrong PIN refused" + (n > 1 ? " (" + countOf (n, "time", "times") + ")" : juce::String()); }),
      delayedLog (logWindow, [] (int n) { return "remote: " + countOf (n, "PIN attempt", "PIN attempts") + " refused while the address waits after wrong PINs"; }),
      pagesLog (pagesLogWindow, [this] (int n) { return "remote: " + countOf (getNumPages(), "page", "pages") + " open"
                                                        + (n > 1 ? " (" + countOf (n, "page", "pages") + " opened or closed)" : juce::String()); }),
      foreignHostLog (logWindow, [] (int n) { return "remote: " + countOf (n, "request", "requests") + " for another host refused"; }),
      busyLog (logWindow, [] (int n) { return "remote: " + countOf (n, "request", "requests") + " refused: too many at once"; }),
      commands (commandQueueSize, "remote", [handler = std::move (onCommand)] (const RemoteProtocol::Command& c)
      {
          // The handler is moved into the queue's callback; an empty handler turns every queued
          // command into nothing.
          if (handler != nullptr)
              handler (c);
      })
{
    // Paired with mg_exit_library in the destructor, which runs only after stop() has ended the
    // server.
    mg_init_library (MG_FEATURES_WEBSOCKET);
}

RemoteServer::~RemoteServer()
{
    stop();
    mg_exit_library();
}

bool RemoteServer::start (int port, bool network)
{
    stop();
    const auto ports = (network ? juce::String() : juce::String ("127.0.0.1:")) + juce::String (port);
    // Each open page keeps one civetweb thread for its whole life, so the pool is the page limit
    // plus the threads for plain requests.
    const auto threads = juce::String (maxPages + requestThreads);
    const auto requestTimeout = juce::String (requestTimeoutMs);
    // The values point into the juce::Strings above, which outlive mg_start2.
    const char* options[] = {
        "listening_ports", ports.toRawUTF8(),
        "num_threads", threads.toRawUTF8(),
        "request_timeout_ms", requestTimeout.toRawUTF8(),   // also bounds a write to a page that stopped reading
        "enable_keep_alive", "no",            // an idle connection holds no thread between requests
        "websocket_timeout_ms", "60000",      // a page pings every 15 s: a vanished phone frees its thread
        "enable_directory_listing", "no",
        "tcp_nodelay", "1",                   // a state frame goes out at once, not after the last one's ACK
        nullptr
    };
    mg_callbacks callbacks {};
    // Returning 1 tells civetweb the message was handled, so it goes only to the player's log.
    callbacks.log_message = [] (const mg_connection*, const char* message) { plog ("remote: " + juce::String (message)); return 1; };
    // admitRequest runs on every request before any handler; a non-zero return means it already
    // answered.
    callbacks.begin_request = &RemoteServer::admitRequest;
    callbacks.connection_close = &RemoteServer::connectionClosed;
    mg_init_data init {};
    init.callbacks = &callbacks;
    // The static callbacks find this server again through the context's user data.
    init.user_data = this;
    init.configuration_options = options;
    char error[256] = {};
    mg_error_data errorData {};
    errorData.text = error;
    errorData.text_buffer_size = sizeof (error);
    context = mg_start2 (&init, &errorData);
    if (context == nullptr)
    {
        // Example: "Port 8080 cannot be opened", followed by civetweb's own text when it gave one.
        lastError = "Port " + juce::String (port) + " cannot be opened" + (error[0] != 0 ? ": " + juce::String (error) : juce::String());
        plog ("remote: " + lastError);
        return false;
    }
    lastError.clear();
    {
        // Request threads read host under hostLock. Until it is set here, ownHost gives an empty
        // OwnHost and every request is answered 421. The lists use the port civetweb actually
        // bound.
        std::lock_guard<std::mutex> guard (hostLock);
        host = std::make_shared<const RemoteProtocol::OwnHost> (readOwnHost (getPort()));
        hostReadMs = juce::Time::getMillisecondCounterHiRes();
    }
    // '/' catches every path that the more specific /ws handler does not.
    mg_set_request_handler (context, "/", &RemoteServer::handleRequest, this);
    mg_set_websocket_handler (context, "/ws", &RemoteServer::acceptPage, &RemoteServer::pageReady,
                              &RemoteServer::pageMessage, &RemoteServer::pageClosed, this);
    // Drives timerCallback, which flushes the counted logs.
    startTimer (1000);
    plog ("remote: listening on " + ports);
    return true;
}

void RemoteServer::stop()
{
    // Does nothing when not started, so start() and the destructor may always call it.
    if (context == nullptr)
        return;
    stopTimer();
    mg_stop (context);   // closes every page (pageClosed) and joins the server's threads
    context = nullptr;
    commands.clear();
    plog ("remote: stopped");
}

// The first listening port, or 0 when stopped or when civetweb reports none.
int RemoteServer::getPort() const
{
    mg_server_port ports[1] {};
    return context != nullptr && mg_get_server_ports (context, 1, ports) == 1 ? ports[0].port : 0;
}

// Also called from the pagesLog message on the timer, so it takes pagesLock like every other use
// of pages.
int RemoteServer::getNumPages() const
{
    std::lock_guard<std::mutex> guard (pagesLock);
    return (int) pages.size();
}

void RemoteServer::timerCallback()
{
    for (auto* log : { &wrongPinLog, &delayedLog, &pagesLog, &foreignHostLog, &busyLog })
        log->flush();
}

//==============================================================================
int RemoteServer::admitRequest (mg_connection* conn)
{
    // Recovers the server from the user data set in start().
    return static_cast<RemoteServer*> (mg_get_user_data (mg_get_context (conn)))->admit (conn);
}

// The Host check comes first, so a request for another name takes no request place. Requests
// carrying a valid session skip the places, and every admitted request gets a Connection record.
// Example: a Host naming some other site gets 421 and no record.
int RemoteServer::admit (mg_connection* conn)
{
    if (! isForThisMachine (conn))
    {
        foreignHostLog.event();
        respondJson (conn, 421, "Misdirected Request", R"({"error":"host"})");
        return 421;
    }
    auto record = std::make_unique<Connection>();
    record->device = NetworkAddress::deviceKeyOf (mg_get_request_info (conn)->remote_addr);
    if (! hasSession (conn) && ! takeRequestPlace (*record))
    {
        busyLog.event();
        respondJson (conn, 503, "Service Unavailable", R"({"error":"busy"})", "Retry-After: 1\r\n");
        return 503;
    }
    // Ownership passes to civetweb's per-connection slot until connectionClosed takes it back.
    mg_set_user_connection_data (conn, record.release());
    return 0;   // civetweb goes on to the handlers
}

// Both limits hold at once: maxRequestsPerAddress from one device and maxRequestsWithoutSession in
// all. operator[] creates a zero entry for a new device, and a refusal erases it again so refused
// addresses are not kept.
bool RemoteServer::takeRequestPlace (Connection& connection)
{
    std::lock_guard<std::mutex> guard (requestsLock);
    auto& fromAddress = requestsByAddress[connection.device];
    if (fromAddress >= maxRequestsPerAddress || requestsWithoutSession >= maxRequestsWithoutSession)
    {
        if (fromAddress == 0)
            requestsByAddress.erase (connection.device);
        return false;
    }
    ++fromAddress;
    ++requestsWithoutSession;
    // Marks the record, so releaseRequestPlace gives back exactly what was taken here.
    connection.withoutSession = true;
    return true;
}

// Undoes takeRequestPlace only for records that took a place. The per-address entry goes once its
// count reaches zero.
void RemoteServer::releaseRequestPlace (const Connection& connection)
{
    if (! connection.withoutSession)
        return;
    std::lock_guard<std::mutex> guard (requestsLock);
    --requestsWithoutSession;
    if (const auto it = requestsByAddress.find (connection.device); it != requestsByAddress.end() && --it->second <= 0)
        requestsByAddress.erase (it);
}

// Runs for each closing connection, including ones refused in admit, whose user data is null. The
// page's writer is stopped first, since it still writes through this connection.
void RemoteServer::connectionClosed (const mg_connection* conn)
{
    auto* self = static_cast<RemoteServer*> (mg_get_user_data (mg_get_context (conn)));
    self->forgetPage (conn);   // also when civetweb ends a page without its close handler
    std::unique_ptr<Connection> record (static_cast<Connection*> (mg_get_user_connection_data (conn)));
    // Cleared so the freed record is no longer reachable through the connection.
    mg_set_user_connection_data (conn, nullptr);
    if (record != nullptr)
        self->releaseRequestPlace (*record);
}

// Tries the stored lists first and rereads only on a miss, at most every 2 s. A newly given
// address is thus accepted without reading the addresses on every request.
bool RemoteServer::isForThisMachine (const mg_connection* conn)
{
    const std::string_view hostHeader = header (conn, "Host");
    return RemoteProtocol::isOwnHost (hostHeader, *ownHost (false))
        || RemoteProtocol::isOwnHost (hostHeader, *ownHost (true));   // an address it has just been given
}

// Returns a shared snapshot, so a request thread keeps using its lists while another thread
// replaces host. Example: lists read at 10000 ms are reused on a miss at 11500 ms and rebuilt on a
// miss at 12000 ms.
std::shared_ptr<const RemoteProtocol::OwnHost> RemoteServer::ownHost (bool reread)
{
    std::lock_guard<std::mutex> guard (hostLock);
    if (host == nullptr)
        return std::make_shared<const RemoteProtocol::OwnHost>();   // not started: nothing is ours
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (reread && now - hostReadMs >= ownHostRereadMs)
    {
        host = std::make_shared<const RemoteProtocol::OwnHost> (readOwnHost (host->port));
        hostReadMs = now;
    }
    return host;
}

//==============================================================================
int RemoteServer::handleRequest (mg_connection* conn, void* self)
{
    return static_cast<RemoteServer*> (self)->serve (conn);
}

// GET goes to the state or the embedded files without an Origin check. Every POST must pass
// isSameOrigin before its path is looked at, so a foreign page's POST gets 403 even on an unknown
// path. An unknown POST path or any other method gets 405.
int RemoteServer::serve (mg_connection* conn)
{
    const auto* request = mg_get_request_info (conn);
    const std::string_view method = request->request_method != nullptr ? request->request_method : "";
    const std::string_view path = request->local_uri != nullptr ? request->local_uri : "";
    if (method == "GET")
    {
        if (path == "/api/state")
            serveState (conn);
        else
            serveFile (conn, path);
    }
    else if (method == "POST" && ! isSameOrigin (conn))
        respondJson (conn, 403, "Forbidden", R"({"error":"origin"})");
    else if (method == "POST" && path == "/api/login")
        serveLogin (conn);
    else if (method == "POST" && path == "/api/command")
        serveCommand (conn);
    else
        respondJson (conn, 405, "Method Not Allowed", R"({"error":"method"})");
    // Returning 200 tells civetweb the request was answered here.
    return 200;
}

void RemoteServer::serveFile (mg_connection* conn, std::string_view path)
{
    const auto file = RemotePage::find (path);
    if (! file)
    {
        respond (conn, 404, "Not Found", "text/plain", "Not found");
        return;
    }
    respond (conn, 200, "OK", file->mimeType, { static_cast<const char*> (file->data), file->size });
}

void RemoteServer::serveLogin (mg_connection* conn)
{
    // An unreadable or malformed body gets 400 and is never passed to login.
    const auto body = readBody (conn);
    const auto pin = body ? RemoteProtocol::parsePin (*body) : std::nullopt;
    if (! pin)
    {
        respondJson (conn, 400, "Bad Request", R"({"error":"request"})");
        return;
    }
    const auto result = session.login (mg_get_request_info (conn)->remote_addr, *pin);
    switch (result.outcome)
    {
        case RemoteSession::Outcome::accepted:
            plog ("remote: a browser gave the PIN");
            // HttpOnly keeps the token from page scripts, SameSite=Strict keeps other sites'
            // requests from carrying it, and Path=/ covers /api and /ws.
            respondJson (conn, 200, "OK", R"({"ok":true})",
                         "Set-Cookie: " + std::string (RemoteProtocol::sessionCookieName) + "=" + result.token
                             + "; Path=/; HttpOnly; SameSite=Strict\r\n");
            break;
        case RemoteSession::Outcome::wrongPin:
            wrongPinLog.event();
            respondJson (conn, 403, "Forbidden", R"({"error":"pin"})");
            break;
        case RemoteSession::Outcome::delayed:
            delayedLog.event();
            respondJson (conn, 429, "Too Many Requests", R"({"error":"wait"})",
                         "Retry-After: " + std::to_string (result.retryAfterSeconds) + "\r\n");
            break;
    }
}

void RemoteServer::serveCommand (mg_connection* conn)
{
    // Checked in the order session, body, queue: 401, then 400, then 503. The 202 below says only
    // that the command was queued.
    if (! hasSession (conn))
    {
        respondJson (conn, 401, "Unauthorized", R"({"error":"session"})");
        return;
    }
    const auto body = readBody (conn);
    const auto command = body ? RemoteProtocol::parseCommand (*body) : std::nullopt;
    if (! command)
    {
        respondJson (conn, 400, "Bad Request", R"({"error":"command"})");
        return;
    }
    if (! commands.push (*command))
    {
        respondJson (conn, 503, "Service Unavailable", R"({"error":"busy"})", "Retry-After: 1\r\n");
        return;
    }
    respondJson (conn, 202, "Accepted", R"({"ok":true})");
}

void RemoteServer::serveState (mg_connection* conn)
{
    if (! hasSession (conn))
    {
        respondJson (conn, 401, "Unauthorized", R"({"error":"session"})");
        return;
    }
    // Copied under pagesLock, the same lock publish() writes under. Before the first publish the
    // answer is {}.
    std::string state;
    {
        std::lock_guard<std::mutex> guard (pagesLock);
        state = latestState;
    }
    respondJson (conn, 200, "OK", state.empty() ? "{}" : state);
}

bool RemoteServer::hasSession (const mg_connection* conn) const
{
    return session.isValid (RemoteProtocol::sessionFromCookies (header (conn, "Cookie")));
}

//==============================================================================
int RemoteServer::acceptPage (const mg_connection* conn, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    auto* record = static_cast<Connection*> (mg_get_user_connection_data (conn));
    const auto token = RemoteProtocol::sessionFromCookies (header (conn, "Cookie"));
    // A missing record means admit() did not let the request through. Origin is checked here
    // because an upgrade is a GET, and serve() checks Origin only for POST.
    if (record == nullptr || ! isSameOrigin (conn) || ! self->session.isValid (token))
        return 1;   // refused
    if (! self->reservePage (conn, token))
    {
        self->busyLog.event();
        return 1;
    }
    // Kept on the record so each later frame is checked against the same session.
    record->pageToken = token;
    self->pagesLog.event();
    return 0;
}

bool RemoteServer::reservePage (const mg_connection* conn, const std::string& token)
{
    // Counted here, where the page is taken, so that pages opening at once cannot pass the limit.
    std::lock_guard<std::mutex> guard (pagesLock);
    // maxPages also sized the thread pool in start().
    if ((int) pages.size() >= maxPages)
        return false;
    pages.emplace (conn, std::make_unique<Page> (session, token));
    return true;
}

void RemoteServer::pageReady (mg_connection* conn, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    // The page is looked up and latestState copied under one lock; the page is then started
    // outside it. Nothing starts for a connection that never reserved a page.
    Page* page = nullptr;
    std::string state;
    {
        std::lock_guard<std::mutex> guard (self->pagesLock);
        if (const auto it = self->pages.find (conn); it != self->pages.end())
            page = it->second.get();
        state = self->latestState;
    }
    // Only this connection's thread ends its page, so the page outlives this call.
    if (page != nullptr)
        page->start (conn, state);
}

int RemoteServer::pageMessage (mg_connection* conn, int flags, char* data, size_t length, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    // The opcode is the low four bits of the frame's first byte. Returning 1 keeps the page open,
    // and 0 closes it.
    const int opcode = flags & 0x0f;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE)
        return 0;
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT)
        return 1;   // pings, pongs and binary frames carry no commands
    const auto* record = static_cast<const Connection*> (mg_get_user_connection_data (conn));
    // A frame over 512 bytes closes the page too.
    if (length > RemoteProtocol::maxMessageBytes || record == nullptr || ! self->session.isValid (record->pageToken))
        return 0;   // a session ended by a new PIN closes its pages
    const std::string_view message (data, length);
    // The page's keep-alive text needs no answer; it only keeps the connection within
    // websocket_timeout_ms.
    if (message == "ping")
        return 1;
    // A frame that does not parse is ignored, and the page stays open.
    if (const auto command = RemoteProtocol::parseCommand (message))
        self->commands.push (*command);   // a flood beyond the queue is dropped (and logged once)
    return 1;
}

void RemoteServer::pageClosed (const mg_connection* conn, void* selfPointer)
{
    static_cast<RemoteServer*> (selfPointer)->forgetPage (conn);
}

void RemoteServer::forgetPage (const mg_connection* conn)
{
    // Reached from pageClosed and again from connectionClosed; whichever comes second finds
    // nothing and returns.
    std::unique_ptr<Page> page;
    {
        std::lock_guard<std::mutex> guard (pagesLock);
        const auto it = pages.find (conn);
        if (it == pages.end())
            return;
        page = std::move (it->second);
        pages.erase (it);
    }
    page->stop();   // outside the lock: the writer may be finishing a write
    // Counts closes as well as openings in the pages log.
    pagesLog.event();
}

//==============================================================================
void RemoteServer::publish (const juce::String& stateJson)
{
    // Only hands the state to each page's slot: no write happens here, and none under the lock.
    std::lock_guard<std::mutex> guard (pagesLock);
    // Kept for pages that open later and for GET /api/state.
    latestState = stateJson.toStdString();
    for (const auto& [conn, page] : pages)
        page->offer (latestState);
}
