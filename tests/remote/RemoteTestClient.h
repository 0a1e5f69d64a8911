#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/** Browsers and worse against the web remote on loopback, with the socket options a test needs:
    a source address of its own (all of 127.0.0.0/8 is this machine, so 127.0.0.2, 127.0.0.3...
    stand for other devices on the network), and a small receive buffer and segment size for a
    client that stops reading (so that the server's writes to it block after kilobytes, as over
    Wi-Fi, rather than after the megabytes loopback would buffer). */
namespace RemoteTestClient
{
    struct SocketOptions
    {
        std::string from = "127.0.0.1";
        int receiveBuffer = 0;   ///< bytes; 0 leaves the system's
        int maxSegment = 0;      ///< bytes; 0 leaves the system's
    };

    /** One TCP connection to 127.0.0.1:port. */
    class Connection
    {
    public:
        Connection (int port, const SocketOptions& options = {})
        {
            fd = ::socket (AF_INET, SOCK_STREAM, 0);
            if (options.receiveBuffer > 0)
                ::setsockopt (fd, SOL_SOCKET, SO_RCVBUF, &options.receiveBuffer, sizeof (options.receiveBuffer));
            if (options.maxSegment > 0)
                ::setsockopt (fd, IPPROTO_TCP, TCP_MAXSEG, &options.maxSegment, sizeof (options.maxSegment));
            sockaddr_in address {};
            address.sin_family = AF_INET;
            ::inet_pton (AF_INET, options.from.c_str(), &address.sin_addr);
            const bool bound = ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
            address.sin_port = htons ((uint16_t) port);
            ::inet_pton (AF_INET, "127.0.0.1", &address.sin_addr);
            open = bound && ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        }

        ~Connection() { ::close (fd); }
        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        bool isOpen() const { return open; }

        bool send (std::string_view bytes)
        {
            while (! bytes.empty())
            {
                const auto n = ::send (fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                bytes.remove_prefix ((size_t) n);
            }
            return true;
        }

        /** What arrives within timeoutMs, at most maxBytes; empty when nothing did. */
        std::string receive (int timeoutMs, size_t maxBytes = 65536)
        {
            pollfd p { fd, POLLIN, 0 };
            if (::poll (&p, 1, timeoutMs) != 1)
                return {};
            std::string bytes (maxBytes, '\0');
            const auto n = ::recv (fd, bytes.data(), bytes.size(), 0);
            if (n <= 0)
            {
                closedByServer = true;
                return {};
            }
            bytes.resize ((size_t) n);
            return bytes;
        }

        /** Exactly count bytes, unless the connection ends or timeoutMs passes first. */
        std::optional<std::string> receiveExactly (size_t count, int timeoutMs)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
            std::string bytes;
            while (bytes.size() < count)
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0)
                    return std::nullopt;
                const auto chunk = receive ((int) left, count - bytes.size());
                if (chunk.empty() && closedByServer)
                    return std::nullopt;
                bytes += chunk;
            }
            return bytes;
        }

        /** Everything until the server closes the connection, or until timeoutMs pass. */
        std::string receiveAll (int timeoutMs)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
            std::string all;
            while (! closedByServer)
            {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
                if (left <= 0)
                    break;
                all += receive ((int) left);
            }
            return all;
        }

        /** True once the server has closed the connection, within timeoutMs. */
        bool waitForClose (int timeoutMs)
        {
            receiveAll (timeoutMs);
            return closedByServer;
        }

    private:
        int fd = -1;
        bool open = false, closedByServer = false;
    };

    struct Response
    {
        int status = 0;
        std::string headers, body;

        bool hasHeader (std::string_view line) const { return headers.find (line) != std::string::npos; }
    };

    inline Response parseResponse (const std::string& all)
    {
        Response r;
        const auto space = all.find (' ');
        if (space != std::string::npos)
            r.status = std::atoi (all.c_str() + space + 1);
        const auto end = all.find ("\r\n\r\n");
        r.headers = all.substr (0, end);
        r.body = end == std::string::npos ? std::string() : all.substr (end + 4);
        return r;
    }

    /** One HTTP/1.1 request, as a browser sends it (Host: 127.0.0.1:port unless another is given). */
    inline Response request (int port, const std::string& method, const std::string& path, const std::string& body = {},
                             const std::vector<std::string>& extraHeaders = {}, const SocketOptions& options = {},
                             const std::string& host = {})
    {
        Connection connection (port, options);
        if (! connection.isOpen())
            return {};
        auto text = method + " " + path + " HTTP/1.1\r\nHost: "
                   + (host.empty() ? "127.0.0.1:" + std::to_string (port) : host) + "\r\n";
        for (const auto& h : extraHeaders)
            text += h + "\r\n";
        if (method == "POST")
            text += "Content-Type: application/json\r\nContent-Length: " + std::to_string (body.size()) + "\r\n";
        text += "Connection: close\r\n\r\n" + body;
        if (! connection.send (text))
            return {};
        return parseResponse (connection.receiveAll (5000));
    }

    /** "qvsession=..." from a login's Set-Cookie; empty without one. */
    inline std::string cookieFrom (const Response& r)
    {
        const auto at = r.headers.find ("Set-Cookie: ");
        if (at == std::string::npos)
            return {};
        const auto start = at + 12;
        return r.headers.substr (start, r.headers.find (';', start) - start);
    }

    /** A page's WebSocket (/ws), opened with a session cookie. */
    class Page
    {
    public:
        Page (int port, const std::string& cookie, const SocketOptions& options = {}) : connection (port, options)
        {
            const auto handshake = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string (port) + "\r\n"
                                   "Origin: http://127.0.0.1:" + std::to_string (port) + "\r\n"
                                   "Cookie: " + cookie + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                   "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
            if (! connection.isOpen() || ! connection.send (handshake))
                return;
            // The answer's head ends the first read: nothing follows it before the first state.
            std::string head;
            while (head.find ("\r\n\r\n") == std::string::npos)
            {
                const auto byte = connection.receiveExactly (1, 5000);
                if (! byte)
                    return;
                head += *byte;
            }
            accepted = head.rfind ("HTTP/1.1 101", 0) == 0;
        }

        bool isAccepted() const { return accepted; }

        /** One text frame, masked as a browser's are. */
        bool sendText (std::string_view text)
        {
            std::string frame { (char) 0x81 };
            if (text.size() < 126)
                frame += (char) (0x80 | text.size());
            else
            {
                frame += (char) (0x80 | 126);
                frame += (char) (text.size() >> 8);
                frame += (char) (text.size() & 0xff);
            }
            const char mask[4] = { 0x11, 0x22, 0x33, 0x44 };
            frame.append (mask, 4);
            for (size_t i = 0; i < text.size(); ++i)
                frame += (char) (text[i] ^ mask[i % 4]);
            return connection.send (frame);
        }

        /** The next text frame's payload; nothing when the page was closed or timeoutMs passed. */
        std::optional<std::string> receiveText (int timeoutMs)
        {
            for (;;)
            {
                const auto head = connection.receiveExactly (2, timeoutMs);
                if (! head)
                    return std::nullopt;
                const int opcode = (*head)[0] & 0x0f;
                uint64_t length = (uint8_t) (*head)[1] & 0x7f;
                const size_t extra = length == 126 ? 2 : length == 127 ? 8 : 0;
                if (extra > 0)
                {
                    const auto bytes = connection.receiveExactly (extra, timeoutMs);
                    if (! bytes)
                        return std::nullopt;
                    length = 0;
                    for (const char b : *bytes)
                        length = (length << 8) | (uint8_t) b;
                }
                const auto payload = connection.receiveExactly ((size_t) length, timeoutMs);
                if (! payload || opcode == 0x8)
                    return std::nullopt;
                if (opcode == 0x1)
                    return payload;
            }
        }

        Connection& socket() { return connection; }

    private:
        Connection connection;
        bool accepted = false;
    };
}
