/*
 * Performs GET requests that refuse non-http(s) addresses, hand out a body only for status 200 and
 * can be cancelled by stopping the worker thread. Bodies are then copied into memory or files in
 * fixed blocks. Every copy ends with a completeness check so that a broken connection is not taken
 * for a whole answer, and file copies go through a temporary sibling that replaces the target only
 * on success.
 */
#include "HttpGet.h"
#include "DeploymentConfig.h"
#include "base/PlayerLog.h"

namespace
{
    // A connection that breaks off also reads as exhausted: tell the two apart.
    bool arrivedWhole (juce::InputStream& in, juce::int64 copied)
    {
        // A web stream that reports an error has failed, however many bytes arrived.
        if (auto* web = dynamic_cast<juce::WebInputStream*> (&in); web != nullptr && web->isError())
            return false;
        const auto total = in.getTotalLength();
        // An unknown, negative length counts as whole; otherwise the bytes copied must equal the
        // announced length.
        return total < 0 || total == copied;
    }

    /** Cancels a request as soon as its worker thread is asked to stop. Cancelling from the
        stopping thread wakes a read or a connection that would otherwise wait for its time-out. */
    class StopWatch : private juce::Thread::Listener
    {
    public:
        StopWatch (juce::Thread& w, juce::WebInputStream& s) : worker (w), stream (s) { worker.addListener (this); }
        ~StopWatch() override { worker.removeListener (this); }

    private:
        void exitSignalSent() override { stream.cancel(); }

        juce::Thread& worker;
        juce::WebInputStream& stream;
    };
}

namespace HttpGet
{
    bool isWebAddress (const juce::URL& url)
    {
        const auto scheme = url.getScheme().toLowerCase();
        return (scheme == "http" || scheme == "https") && url.getDomain().isNotEmpty();
    }

    juce::String addressForLog (const juce::String& address)
    {
        if (! isWebAddress (juce::URL (address)))
            return "(not an http address)";
        const auto scheme = address.upToFirstOccurrenceOf ("://", true, false);
        const auto rest = address.fromFirstOccurrenceOf ("://", false, false)
                              .upToFirstOccurrenceOf ("?", false, false)
                              .upToFirstOccurrenceOf ("#", false, false);
        const auto authority = rest.upToFirstOccurrenceOf ("/", false, false);
        const auto path = rest.substring (authority.length());
        return scheme + authority.fromLastOccurrenceOf ("@", false, false) + path;
    }

    Response open (const juce::URL& url, int timeoutMs, juce::Thread* worker)
    {
        Response response;
        if (! isWebAddress (url))
        {
            plog ("*** refused to request an address that is not http(s): " + addressForLog (url.toString (false)));
            return response;
        }

        auto stream = std::make_unique<juce::WebInputStream> (url, false);
        stream->withConnectionTimeout (timeoutMs > 0 ? timeoutMs : DeploymentConfig::networkTimeoutMs());
        std::shared_ptr<StopWatch> watch;
        if (worker != nullptr)
        {
            watch = std::make_shared<StopWatch> (*worker, *stream);
            // Checked after the listener is registered, so a stop requested just before is not
            // missed and still ends the request.
            if (worker->threadShouldExit())
                return response;
        }

        const bool connected = stream->connect (nullptr);
        // Status and headers are returned even when the body is withheld.
        response.statusCode = stream->getStatusCode();
        response.headers = stream->getResponseHeaders();
        if (connected && response.statusCode == 200)
        {
            response.stream = std::move (stream);
            // The watch travels with the stream, so cancelling stays possible while the caller
            // reads.
            response.stopWatch = std::move (watch);
        }
        return response;
    }

    Response open (const juce::String& address, int timeoutMs, juce::Thread* worker)
    {
        return open (juce::URL (address), timeoutMs, worker);
    }

    std::optional<juce::String> readAtMost (juce::InputStream& in, juce::int64 maxBytes)
    {
        // An announced length over the limit is refused before any byte is read.
        if (in.getTotalLength() > maxBytes)
            return std::nullopt;
        juce::MemoryOutputStream text;
        // Copies at most one byte more than allowed: with maxBytes 10, an 11-byte copy shows the
        // answer is too long without reading all of it.
        const auto copied = text.writeFromInputStream (in, maxBytes + 1);
        if (copied > maxBytes || ! arrivedWhole (in, copied))
            return std::nullopt;
        return text.toUTF8();
    }

    std::optional<juce::String> readText (const juce::String& address, int timeoutMs, juce::int64 maxBytes)
    {
        auto response = open (address, timeoutMs);
        if (response.stream == nullptr)
            return std::nullopt;
        return readAtMost (*response.stream, maxBytes);
    }

    bool receive (juce::InputStream& in, const juce::File& file, const BlockCallback& afterEachBlock)
    {
        juce::int64 copied = 0;
        juce::FileOutputStream out (file, blockSize);
        // A file output stream appends by default; moving to 0 and truncating makes it replace the
        // old content.
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed())
            return false;

        juce::HeapBlock<char> block (blockSize);
        while (! in.isExhausted())
        {
            const auto n = in.read (block, blockSize);
            if (n < 0)
                return false;
            if (n > 0 && ! out.write (block, (size_t) n))
                return false;
            copied += n;
            if (afterEachBlock && ! afterEachBlock (copied))
                return false;
            // A zero-byte read ends the loop only once the stream reports it is exhausted;
            // otherwise reading goes on.
            if (n == 0 && in.isExhausted())
                break;
        }
        out.flush();   // its last short write shows only in the file's size
        // True needs a good stream status, a file exactly as long as the bytes read and an answer
        // that arrived whole.
        return out.getStatus().wasOk() && file.getSize() == copied && arrivedWhole (in, copied);
    }

    juce::File temporaryFileFor (const juce::File& target)
    {
        // For song.mov this is tmp_song.mov.tmp, or a numbered sibling when that name is taken.
        return target.getSiblingFile ("tmp_" + target.getFileName() + ".tmp").getNonexistentSibling();
    }

    bool copyToFile (juce::InputStream& in, const juce::File& target, const BlockCallback& afterEachBlock,
                     const ContentCheck& accept)
    {
        juce::TemporaryFile temp (target, temporaryFileFor (target));
        // The temporary file deletes itself when it goes out of scope, so each early return leaves
        // the target untouched.
        if (! receive (in, temp.getFile(), afterEachBlock))
            return false;
        if (accept && ! accept (temp.getFile()))
            return false;
        return temp.overwriteTargetFileWithTemporary();
    }
}
