#pragma once
#include <juce_core/juce_core.h>
#include <functional>

/** Plain HTTP GET requests and the block-wise copy that every transfer of the online services uses. */
namespace HttpGet
{
    constexpr int blockSize = 8192;

    /** True for http and https addresses, the only ones the program requests: the framework would
        read a file: address from the local disk. */
    bool isWebAddress (const juce::URL& url);

    /** The address without user details, query or fragment: what may be written to the log. */
    juce::String addressForLog (const juce::String& address);

    /** An opened GET response. A body is only handed out for status 200: an error page is never taken
        for the file that was asked for. */
    struct Response
    {
        std::unique_ptr<juce::InputStream> stream;   ///< null when the request failed or the status was not 200
        int statusCode = 0;
        juce::StringPairArray headers;
        std::shared_ptr<void> stopWatch;             ///< breaks the request off when its worker is asked to stop
    };

    /** Opens a GET request (no extra headers). timeoutMs bounds both the connection and any pause
        of the answer; 0 takes DeploymentConfig::networkTimeoutMs(). With a worker, a stop request
        to that thread breaks the request off at once, while connecting or while reading, so the
        worker can always stop within its time. */
    Response open (const juce::URL& url, int timeoutMs = 0, juce::Thread* worker = nullptr);

    /** Opens a GET request on an address given as text. */
    Response open (const juce::String& address, int timeoutMs = 0, juce::Thread* worker = nullptr);

    /** The most a text answer (a list, a control document, a service's reply) is read into memory. */
    constexpr juce::int64 maxTextBytes = 16 * 1024 * 1024;

    /** Reads the whole stream as UTF-8 text; nullopt when it holds more than maxBytes (announced
        or sent: the read stops there) or broke off. */
    std::optional<juce::String> readAtMost (juce::InputStream& in, juce::int64 maxBytes);

    /** Reads a whole 200 response as text; nullopt when it did not open, broke off or is larger than maxBytes. */
    std::optional<juce::String> readText (const juce::String& address, int timeoutMs = 0, juce::int64 maxBytes = maxTextBytes);

    /** Called after each block with the bytes copied so far; returning false stops the copy. */
    using BlockCallback = std::function<bool (juce::int64 bytesCopied)>;

    /** Writes the stream into the file (created or truncated) in blocks of blockSize until it is
        exhausted. True only when the whole answer arrived: the announced length when there is one,
        and never a connection that broke off. */
    bool receive (juce::InputStream& in, const juce::File& file, const BlockCallback& afterEachBlock = {});

    /** The unused "tmp_" + name + ".tmp" beside the target: the start-up clean-up removes such
        files, and nothing takes them for a song. */
    juce::File temporaryFileFor (const juce::File& target);

    /** Decides whether a whole answer, still in its temporary file, may replace the target. */
    using ContentCheck = std::function<bool (const juce::File& received)>;

    /** Copies the stream to a temporary file beside the target, which replaces the target only
        once everything arrived and the check (when given) accepts it, so a failed, stopped or
        refused copy leaves the target as it was. Returns true when the target now holds the stream. */
    bool copyToFile (juce::InputStream& in, const juce::File& target, const BlockCallback& afterEachBlock = {},
                     const ContentCheck& accept = {});
}
