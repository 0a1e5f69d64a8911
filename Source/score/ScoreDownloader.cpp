/*
 * Finds the score files a song names that the songs folder lacks and fetches them from storage.
 * namesUsedBy collects the distinct names, and missingNames sorts them through ScoreFileNames into
 * refused or missing. downloadMissing fetches each missing name in turn when online. fetch
 * resolves the name to its file, opens the storage address through HttpGet and refuses answers
 * that announce too many bytes. It then copies the body while the size limit holds and no stop is
 * requested, keeping the file only if isThePageNamed accepts the received temporary file.
 */
#include "ScoreDownloader.h"
#include "ScoreFileNames.h"
#include "ScorePageImage.h"
#include "online/HttpGet.h"
#include "base/PlayerLog.h"
#include "song/SectionModelData.h"

namespace
{
    /** Whether a whole answer, still in its temporary file, is the page its name asks for: an
        error page served under an image's name is not kept. */
    bool isThePageNamed (const juce::String& name, const juce::File& received)
    {
        // An HTML page only has to be non-empty.
        if (ScoreFileNames::isHtmlScore (name))
            return received.getSize() > 0;
        // An image is kept only when ScorePageImage decodes it to a valid image; otherwise the
        // refusal reason is logged.
        const auto decoded = ScorePageImage::decode (received, name);
        if (! decoded.image.isValid())
            plog ("*** score download " + name + " refused: " + decoded.refusal);
        return decoded.image.isValid();
    }
}

ScoreDownloader::ScoreDownloader (juce::File folder, juce::String base, int timeout)
    : songsFolder (std::move (folder)), storageBase (std::move (base)), timeoutMs (timeout)
{
}

juce::StringArray ScoreDownloader::namesUsedBy (const SectionModelData& song)
{
    juce::StringArray names;
    for (auto& part : song.stemPosArray)
        for (auto& name : part.partFilename)
            if (name.isNotEmpty())
                names.addIfNotAlreadyThere (name);
    return names;
}

ScoreDownloader::Report ScoreDownloader::downloadMissing (const SectionModelData& song, bool online) const
{
    Report report;
    // Refused names are collected even when offline, so the report always lists them.
    const auto missing = missingNames (song, report.refused);
    if (online)
        for (auto& name : missing)
            (fetch (name) ? report.downloaded : report.failed).add (name);
    return report;
}

juce::StringArray ScoreDownloader::missingNames (const SectionModelData& song, juce::StringArray& refused) const
{
    juce::StringArray missing;
    PlayerLog::ListLines lines ("refused score file names");
    for (auto& name : namesUsedBy (song))
    {
        const auto file = ScoreFileNames::fileInSongsFolder (name, songsFolder);
        // No file means the name is not a plain score file name.
        if (! file)
        {
            lines.write ("*** score file name refused = " + name.quoted());
            refused.add (name);
        }
        else if (! file->existsAsFile())
        {
            // Files already present count as neither missing nor fetched.
            missing.add (name);
        }
    }
    return missing;
}

bool ScoreDownloader::fetch (const juce::String& name, juce::Thread* worker) const
{
    const auto file = ScoreFileNames::fileInSongsFolder (name, songsFolder);
    if (! file)
        return false;

    // The worker is passed on so that a stop request can break off the connection too. The status
    // is logged whether or not a stream follows.
    auto response = HttpGet::open (ScoreFileNames::storageAddress (storageBase, name), timeoutMs, worker);
    plog ("*** score download " + name + " status = " + juce::String (response.statusCode));
    if (response.stream == nullptr)
        return false;
    // A length of -1 (unknown) passes here, so keepGoing enforces the limit while copying.
    if (response.stream->getTotalLength() > maxPageBytes)
    {
        plog ("*** score download " + name + " refused: it announces more than a score page may have");
        return false;
    }

    // Called with the bytes copied so far. Returning false stops the copy once the limit is
    // exceeded or the worker is asked to stop.
    const auto keepGoing = [worker] (juce::int64 copied)
    {
        return copied <= maxPageBytes && (worker == nullptr || ! worker->threadShouldExit());
    };
    return HttpGet::copyToFile (*response.stream, *file, keepGoing,
                                [&name] (const juce::File& received) { return isThePageNamed (name, received); });
}
