#include "RemoteServer.h"
#include "RemotePage.h"
#include "base/PlayerLog.h"
#include <civetweb.h>
#include <cstring>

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
        const auto declared = mg_get_request_info (conn)->content_length;
        if (declared < 0 || declared > (long long) RemoteProtocol::maxMessageBytes)
            return std::nullopt;
        std::string body ((size_t) declared, '\0');
        size_t got = 0;
        while (got < body.size())
        {
            const int n = mg_read (conn, body.data() + got, body.size() - got);
            if (n <= 0)
                return std::nullopt;
            got += (size_t) n;
        }
        return body;
    }

    std::string* tokenOf (const mg_connection* conn)
    {
        return static_cast<std::string*> (mg_get_user_connection_data (conn));
    }
}

//==============================================================================
RemoteServer::RemoteServer (RemoteSession& s, CommandHandler handler) : session (s), onCommand (std::move (handler))
{
    juce::WeakReference<RemoteServer> { this };   // made here, so the server's threads only copy it
    mg_init_library (MG_FEATURES_WEBSOCKET);
}

RemoteServer::~RemoteServer()
{
    stop();
    masterReference.clear();
    mg_exit_library();
}

bool RemoteServer::start (int port, bool network)
{
    stop();
    const auto ports = (network ? juce::String() : juce::String ("127.0.0.1:")) + juce::String (port);
    const char* options[] = {
        "listening_ports", ports.toRawUTF8(),
        "num_threads", "40",                  // maxPages WebSockets plus the page loads
        "request_timeout_ms", "10000",
        "websocket_timeout_ms", "60000",      // a page pings every 15 s: a vanished phone frees its thread
        "enable_directory_listing", "no",
        "tcp_nodelay", "1",                   // a state frame goes out at once, not after the last one's ACK
        nullptr
    };
    mg_callbacks callbacks {};
    callbacks.log_message = [] (const mg_connection*, const char* message) { plog ("remote: " + juce::String (message)); return 1; };
    mg_init_data init {};
    init.callbacks = &callbacks;
    init.user_data = this;
    init.configuration_options = options;
    char error[256] = {};
    mg_error_data errorData {};
    errorData.text = error;
    errorData.text_buffer_size = sizeof (error);
    context = mg_start2 (&init, &errorData);
    if (context == nullptr)
    {
        lastError = "Port " + juce::String (port) + " cannot be opened" + (error[0] != 0 ? ": " + juce::String (error) : juce::String());
        plog ("remote: " + lastError);
        return false;
    }
    lastError.clear();
    mg_set_request_handler (context, "/", &RemoteServer::handleRequest, this);
    mg_set_websocket_handler (context, "/ws", &RemoteServer::acceptPage, &RemoteServer::pageReady,
                              &RemoteServer::pageMessage, &RemoteServer::pageClosed, this);
    {
        std::lock_guard<std::mutex> guard (sendLock);
        stopping = false;
    }
    sender = std::thread ([this] { sendLoop(); });
    plog ("remote: listening on " + ports);
    return true;
}

void RemoteServer::stop()
{
    if (context == nullptr)
        return;
    {
        std::lock_guard<std::mutex> guard (sendLock);
        stopping = true;
    }
    sendWake.notify_all();
    sender.join();
    mg_stop (context);   // closes every page (pageClosed) and joins the server's threads
    context = nullptr;
    plog ("remote: stopped");
}

int RemoteServer::getPort() const
{
    mg_server_port ports[1] {};
    return context != nullptr && mg_get_server_ports (context, 1, ports) == 1 ? ports[0].port : 0;
}

int RemoteServer::getNumPages() const
{
    std::lock_guard<std::mutex> guard (pagesLock);
    return (int) pages.size();
}

//==============================================================================
int RemoteServer::handleRequest (mg_connection* conn, void* self)
{
    return static_cast<RemoteServer*> (self)->serve (conn);
}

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
            respondJson (conn, 200, "OK", R"({"ok":true})",
                         "Set-Cookie: " + std::string (RemoteProtocol::sessionCookieName) + "=" + result.token
                             + "; Path=/; HttpOnly; SameSite=Strict\r\n");
            break;
        case RemoteSession::Outcome::wrongPin:
            plog ("remote: wrong PIN refused");
            respondJson (conn, 403, "Forbidden", R"({"error":"pin"})");
            break;
        case RemoteSession::Outcome::lockedOut:
            plog ("remote: PIN attempts locked out");
            respondJson (conn, 429, "Too Many Requests", R"({"error":"locked"})",
                         "Retry-After: " + std::to_string (result.retryAfterSeconds) + "\r\n");
            break;
    }
}

void RemoteServer::serveCommand (mg_connection* conn)
{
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
    post (*command);
    respondJson (conn, 202, "Accepted", R"({"ok":true})");
}

void RemoteServer::serveState (mg_connection* conn)
{
    if (! hasSession (conn))
    {
        respondJson (conn, 401, "Unauthorized", R"({"error":"session"})");
        return;
    }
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

void RemoteServer::post (const RemoteProtocol::Command& command)
{
    juce::WeakReference<RemoteServer> self (this);
    juce::MessageManager::callAsync ([self, command]
    {
        if (auto* server = self.get(); server != nullptr && server->onCommand != nullptr)
            server->onCommand (command);
    });
}

//==============================================================================
int RemoteServer::acceptPage (const mg_connection* conn, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    if (! isSameOrigin (conn) || ! self->hasSession (conn) || self->getNumPages() >= maxPages)
        return 1;   // refused
    return 0;
}

void RemoteServer::pageReady (mg_connection* conn, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    mg_set_user_connection_data (conn, new std::string (RemoteProtocol::sessionFromCookies (header (conn, "Cookie"))));
    std::lock_guard<std::mutex> guard (self->pagesLock);
    self->pages.insert (conn);
    if (! self->latestState.empty())
        mg_websocket_write (conn, MG_WEBSOCKET_OPCODE_TEXT, self->latestState.data(), self->latestState.size());
    plog ("remote: page opened, " + juce::String ((int) self->pages.size()) + " open");
}

int RemoteServer::pageMessage (mg_connection* conn, int flags, char* data, size_t length, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    const int opcode = flags & 0x0f;
    if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE)
        return 0;
    if (opcode != MG_WEBSOCKET_OPCODE_TEXT)
        return 1;   // pings, pongs and binary frames carry no commands
    const auto* token = tokenOf (conn);
    if (length > RemoteProtocol::maxMessageBytes || token == nullptr || ! self->session.isValid (*token))
        return 0;   // a session ended by a new PIN closes its pages
    const std::string_view message (data, length);
    if (message == "ping")
        return 1;
    if (const auto command = RemoteProtocol::parseCommand (message))
        self->post (*command);
    return 1;
}

void RemoteServer::pageClosed (const mg_connection* conn, void* selfPointer)
{
    auto* self = static_cast<RemoteServer*> (selfPointer);
    {
        std::lock_guard<std::mutex> guard (self->pagesLock);
        if (self->pages.erase (const_cast<mg_connection*> (conn)) > 0)
            plog ("remote: page closed, " + juce::String ((int) self->pages.size()) + " open");
    }
    delete tokenOf (conn);
    mg_set_user_connection_data (conn, nullptr);
}

//==============================================================================
void RemoteServer::publish (const juce::String& stateJson)
{
    {
        std::lock_guard<std::mutex> guard (sendLock);
        pending = stateJson.toStdString();
        hasPending = true;
    }
    sendWake.notify_one();
}

void RemoteServer::sendLoop()
{
    std::unique_lock<std::mutex> lock (sendLock);
    for (;;)
    {
        sendWake.wait (lock, [this] { return hasPending || stopping; });
        if (stopping)
            return;
        auto json = std::move (pending);
        hasPending = false;
        lock.unlock();
        writeToPages (json);
        lock.lock();
    }
}

void RemoteServer::writeToPages (const std::string& json)
{
    std::lock_guard<std::mutex> guard (pagesLock);
    latestState = json;
    for (auto* conn : pages)
    {
        const auto* token = tokenOf (conn);
        if (token != nullptr && session.isValid (*token))
            mg_websocket_write (conn, MG_WEBSOCKET_OPCODE_TEXT, json.data(), json.size());
        else
            mg_websocket_write (conn, MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE, "", 0);
    }
}
