#pragma once
#include "RemoteProtocol.h"
#include "RemoteSession.h"
#include <juce_events/juce_events.h>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

struct mg_context;
struct mg_connection;

/** The web remote's HTTP and WebSocket server (civetweb), off until started.

    Serves the page's own files, takes the PIN (POST /api/login) and then commands, over the
    page's WebSocket (/ws) or POST /api/command, from browsers holding a session. A command is
    posted to the message thread and handed to onCommand there: the server's threads never
    touch the player. State given to publish() goes to every open page from a sender thread
    of its own, so a slow phone never holds up the message thread. */
class RemoteServer
{
public:
    using CommandHandler = std::function<void (const RemoteProtocol::Command&)>;

    /** onCommand is called on the message thread. */
    RemoteServer (RemoteSession& session, CommandHandler onCommand);
    ~RemoteServer();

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

private:
    struct Page;
    static int handleRequest (mg_connection*, void* self);
    static int acceptPage (const mg_connection*, void* self);
    static void pageReady (mg_connection*, void* self);
    static int pageMessage (mg_connection*, int flags, char* data, size_t length, void* self);
    static void pageClosed (const mg_connection*, void* self);

    int serve (mg_connection*);
    void serveFile (mg_connection*, std::string_view path);
    void serveLogin (mg_connection*);
    void serveCommand (mg_connection*);
    void serveState (mg_connection*);
    bool hasSession (const mg_connection*) const;
    void post (const RemoteProtocol::Command&);
    void sendLoop();
    void writeToPages (const std::string& json);

    RemoteSession& session;
    CommandHandler onCommand;
    mg_context* context = nullptr;
    juce::String lastError;

    mutable std::mutex pagesLock;
    std::set<mg_connection*> pages;
    std::string latestState;

    std::mutex sendLock;
    std::condition_variable sendWake;
    std::string pending;
    bool hasPending = false, stopping = false;
    std::thread sender;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RemoteServer)
    JUCE_DECLARE_NON_COPYABLE (RemoteServer)
};
