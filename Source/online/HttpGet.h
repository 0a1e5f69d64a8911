#pragma once
#include <juce_core/juce_core.h>
#include <functional>

/** Plain HTTP GET requests and the block-wise copy that every transfer of the online services uses. */
namespace HttpGet
{
    constexpr int blockSize = 8192;

    /** An opened GET response. A body is only handed out for status 200: an error page is never taken
        for the file that was asked for. */
    struct Response
    {
        std::unique_ptr<juce::InputStream> stream;   ///< null when the request failed or the status was not 200
        int statusCode = 0;
        juce::StringPairArray headers;
    };

    /** Opens a GET request (no extra headers). timeoutMs 0 means the system's default. */
    Response open (const juce::URL& url, int timeoutMs = 0);

    /** Opens a GET request on an address given as text. */
    Response open (const juce::String& address, int timeoutMs = 0);

    /** Reads a whole 200 response as text; nullopt when it did not open. */
    std::optional<juce::String> readText (const juce::String& address, int timeoutMs = 0);

    /** Called after each block with the bytes copied so far; returning false stops the copy. */
    using BlockCallback = std::function<bool (juce::int64 bytesCopied)>;

    /** Copies the stream into the file in blocks of blockSize until the stream is exhausted.
        The bytes go to a temporary file beside the target that replaces the target only once
        everything arrived, so a failed or stopped copy leaves the target as it was. Returns true
        when the target now holds the whole stream. */
    bool copyToFile (juce::InputStream& in, const juce::File& target, const BlockCallback& afterEachBlock = {});
}
