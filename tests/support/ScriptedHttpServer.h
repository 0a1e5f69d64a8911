#pragma once
#include <juce_core/juce_core.h>
#include <sys/socket.h>
#include <map>

/** A small HTTP server on loopback that answers each path as a test scripts it, including the
    ways a bad server misbehaves: a body sent a few bytes a second, an endless body without a
    length, an error page with status 200. One connection at a time; everything stops with it. */
class ScriptedHttpServer : private juce::Thread
{
public:
    struct Answer
    {
        juce::MemoryBlock body;
        juce::String contentType { "application/octet-stream" };
        bool announceLength = true;
        juce::int64 repeatBodyUpTo = 0;   ///< sends the body over and over up to this many bytes (0: once)
        int bytesPerSecond = 0;           ///< 0: as fast as the client takes it
        int status = 200;                 ///< the HTTP status line's code
    };

    ScriptedHttpServer() : juce::Thread ("scripted http server")
    {
        if (listener.createListener (0, "127.0.0.1"))
            startThread();
    }

    ~ScriptedHttpServer() override
    {
        signalThreadShouldExit();
        stopThread (5000);
    }

    bool isRunning() const { return isThreadRunning(); }

    /** "http://127.0.0.1:PORT/" */
    juce::String baseAddress() const { return "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/"; }

    void serve (const juce::String& path, Answer answer)
    {
        const juce::ScopedLock sl (lock);
        answers[path] = std::move (answer);
    }

    /** How many requests asked for the path so far. */
    int requestsFor (const juce::String& path) const
    {
        const juce::ScopedLock sl (lock);
        const auto found = requests.find (path);
        return found != requests.end() ? found->second : 0;
    }

    /** Bytes of bodies the clients took so far. */
    juce::int64 bytesSent() const { return sent.load(); }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            if (listener.waitUntilReady (true, 50) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
            if (client != nullptr)
                answer (*client);
        }
    }

    juce::String readRequestPath (juce::StreamingSocket& client)
    {
        juce::MemoryOutputStream head;
        char c = 0;
        while (! threadShouldExit() && ! head.toString().endsWith ("\r\n\r\n") && head.getDataSize() < 16384)
        {
            if (client.waitUntilReady (true, 50) != 1)
                continue;
            if (client.read (&c, 1, false) != 1)
                return {};
            head.writeByte (c);
        }
        // Scripts name paths without their query.
        return head.toString().fromFirstOccurrenceOf ("GET /", false, false).upToFirstOccurrenceOf (" ", false, false)
                   .upToFirstOccurrenceOf ("?", false, false);
    }

    bool sendAll (juce::StreamingSocket& client, const void* data, size_t size)
    {
        auto* p = static_cast<const char*> (data);
        while (size > 0 && ! threadShouldExit())
        {
            const int ready = client.waitUntilReady (false, 50);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
            // MSG_NOSIGNAL: a client that hung up must not end the test process with SIGPIPE.
            const auto n = ::send (client.getRawSocketHandle(), p, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            p += n;
            size -= (size_t) n;
        }
        return size == 0;
    }

    void answer (juce::StreamingSocket& client)
    {
        const auto path = juce::URL::removeEscapeChars (readRequestPath (client));
        Answer script;
        bool known = false;
        {
            const juce::ScopedLock sl (lock);
            ++requests[path];
            if (auto found = answers.find (path); found != answers.end())
            {
                script = found->second;
                known = true;
            }
        }
        if (! known)
        {
            const juce::String notFound ("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            sendAll (client, notFound.toRawUTF8(), notFound.getNumBytesAsUTF8());
            return;
        }

        const auto total = script.repeatBodyUpTo > 0 ? script.repeatBodyUpTo : (juce::int64) script.body.getSize();
        juce::String head ("HTTP/1.1 " + juce::String (script.status) + (script.status == 200 ? " OK" : " Scripted")
                           + "\r\nContent-Type: " + script.contentType + "\r\nConnection: close\r\n");
        if (script.announceLength)
            head << "Content-Length: " << juce::String (total) << "\r\n";
        head << "\r\n";
        if (! sendAll (client, head.toRawUTF8(), head.getNumBytesAsUTF8()) || script.body.isEmpty())
            return;

        const auto chunk = (juce::int64) (script.bytesPerSecond > 0 ? juce::jmax (1, script.bytesPerSecond / 10) : 65536);
        for (juce::int64 offset = 0; offset < total && ! threadShouldExit();)
        {
            const auto inBody = offset % (juce::int64) script.body.getSize();
            const auto n = juce::jmin (chunk, total - offset, (juce::int64) script.body.getSize() - inBody);
            if (! sendAll (client, static_cast<const char*> (script.body.getData()) + inBody, (size_t) n))
                return;
            offset += n;
            sent += n;
            if (script.bytesPerSecond > 0)
                wait (100);
        }
    }

    juce::StreamingSocket listener;
    juce::CriticalSection lock;
    std::map<juce::String, Answer> answers;
    std::map<juce::String, int> requests;
    std::atomic<juce::int64> sent { 0 };
};
