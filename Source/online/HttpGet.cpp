#include "HttpGet.h"
#include "base/PlayerLog.h"

namespace
{
    // A connection that breaks off also reads as exhausted: tell the two apart.
    bool arrivedWhole (juce::InputStream& in, juce::int64 copied)
    {
        if (auto* web = dynamic_cast<juce::WebInputStream*> (&in); web != nullptr && web->isError())
            return false;
        const auto total = in.getTotalLength();
        return total < 0 || total == copied;
    }
}

namespace HttpGet
{
    Response open (const juce::URL& url, int timeoutMs)
    {
        Response response;
        auto options = juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                           .withConnectionTimeoutMs (timeoutMs)
                           .withResponseHeaders (&response.headers)
                           .withStatusCode (&response.statusCode);
        auto stream = url.createInputStream (options);
        if (stream != nullptr && response.statusCode == 200)
            response.stream = std::move (stream);
        return response;
    }

    Response open (const juce::String& address, int timeoutMs)
    {
        return open (juce::URL (address), timeoutMs);
    }

    std::optional<juce::String> readText (const juce::String& address, int timeoutMs)
    {
        auto response = open (address, timeoutMs);
        if (response.stream == nullptr)
            return std::nullopt;
        return response.stream->readEntireStreamAsString();
    }

    bool copyToFile (juce::InputStream& in, const juce::File& target, const BlockCallback& afterEachBlock)
    {
        // Named so that the start-up clean-up removes it should the program stop half-way.
        juce::TemporaryFile temp (target, target.getSiblingFile ("tmp_" + target.getFileName() + ".tmp").getNonexistentSibling());
        juce::int64 copied = 0;
        {
            juce::FileOutputStream out (temp.getFile(), blockSize);
            if (! out.openedOk() || out.truncate().failed())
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
                if (n == 0 && in.isExhausted())
                    break;
            }
            out.flush();
            if (out.getStatus().failed() || ! arrivedWhole (in, copied))
                return false;
        }
        return temp.overwriteTargetFileWithTemporary();
    }
}
