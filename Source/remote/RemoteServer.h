#pragma once
#include "CommandQueue.h"
#include "LogThrottle.h"
#include "RemoteProtocol.h"
#include "RemoteSession.h"
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <mutex>

struct mg_context;
struct mg_connection;

/** The web remote's HTTP and WebSocket server (civetweb), off until started.

    Serves the page's own files, takes the PIN (POST /api/login) and then commands, over the
    page's WebSocket (/ws) or POST /api/command, from browsers holding a session. Commands go
    to the message thread through a bounded queue and are handed to onCommand there: the
    server's threads never touch the player. State given to publish() waits in one slot per
    open page, from which a writer of that page's own sends the latest: a phone that stops
    reading holds up nobody else, and misses only states that were already stale.

    Only requests for this machine (the Host header) are served. Each connection must bring
    its whole request within a short time, and requests from browsers without a session are
    limited per address and overall, so that the threads left serve the band's pages. */
class RemoteServer : private juce::Timer
{
public:
    using CommandHandler = std::function<void (const RemoteProtocol::Command&)>;

    /** onCommand is called on the message thread. */
    RemoteServer (RemoteSession& session, CommandHandler onCommand);
    ~RemoteServer() override;

    /** Listens on the loopback interface only, unless network is set; false (with
        getLastError()) when the port cannot be opened. A running server is restarted. */
    bool start (int port, bool network);
    void stop();
    bool isRunning() const { return context != nullptr; }
    juce::String getLastError() const { return lastError; }

    /** The latest state (one JSON line) for every open page and every page that opens. */
    void publish (const juce::String& stateJson);

    int getNumPages() const;
    /** The port it listens on (the one the system chose when started with port 0). */
    int getPort() const;

    /** Pages beyond this are refused: each open page holds one of the server's threads. */
    static constexpr int maxPages = 32;
    /** Threads beside the pages' for page loads, logins and commands. */
    static constexpr int requestThreads = 64;
    /** A connection that has not sent its whole request by then is closed. */
    static constexpr int requestTimeoutMs = 2000;
    /** Requests at once from browsers without a session: from one address, and from all. */
    static constexpr int maxRequestsPerAddress = 8;
    static constexpr int maxRequestsWithoutSession = requestThreads - 16;
    /** Commands waiting for the message thread; more are dropped. */
    static constexpr std::size_t commandQueueSize = 64;

private:
    struct Connection;
    class Page;

    static int admitRequest (mg_connection*);
    static void connectionClosed (const mg_connection*);
    static int handleRequest (mg_connection*, void* self);
    static int acceptPage (const mg_connection*, void* self);
    static void pageReady (mg_connection*, void* self);
    static int pageMessage (mg_connection*, int flags, char* data, size_t length, void* self);
    static void pageClosed (const mg_connection*, void* self);

    int admit (mg_connection*);
    bool takeRequestPlace (Connection&);
    void releaseRequestPlace (const Connection&);
    bool isForThisMachine (const mg_connection*);
    std::shared_ptr<const RemoteProtocol::OwnHost> ownHost (bool refresh);
    int serve (mg_connection*);
    void serveFile (mg_connection*, std::string_view path);
    void serveLogin (mg_connection*);
    void serveCommand (mg_connection*);
    void serveState (mg_connection*);
    bool hasSession (const mg_connection*) const;
    bool reservePage (const mg_connection*, const std::string& token);
    void forgetPage (const mg_connection*);
    void timerCallback() override;

    RemoteSession& session;
    mg_context* context = nullptr;
    juce::String lastError;

    std::mutex hostLock;
    std::shared_ptr<const RemoteProtocol::OwnHost> host;
    double hostReadMs = 0.0;

    std::mutex requestsLock;
    std::map<std::string, int> requestsByAddress;   // without a session, in progress
    int requestsWithoutSession = 0;

    mutable std::mutex pagesLock;
    std::map<const mg_connection*, std::unique_ptr<Page>> pages;
    std::string latestState;

    LogThrottle wrongPinLog, delayedLog, pagesLog, foreignHostLog, busyLog;
    CommandQueue<RemoteProtocol::Command> commands;

    JUCE_DECLARE_NON_COPYABLE (RemoteServer)
};
