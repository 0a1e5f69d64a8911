#include "ScoreDownloader.h"
#include "ScoreFileNames.h"
#include "online/HttpGet.h"
#include "base/PlayerLog.h"
#include "song/SectionModelData.h"

namespace
{
    std::optional<juce::MemoryBlock> readWholeBody (juce::InputStream& in)
    {
        juce::MemoryBlock body;
        in.readIntoMemoryBlock (body);
        if (auto* web = dynamic_cast<juce::WebInputStream*> (&in); web != nullptr && web->isError())
            return std::nullopt;
        const auto expected = in.getTotalLength();
        if (body.getSize() == 0 || (expected >= 0 && expected != (juce::int64) body.getSize()))
            return std::nullopt;
        return body;
    }

    bool writeThroughTemporary (const juce::File& target, const juce::MemoryBlock& body)
    {
        // Named so that the start-up clean-up removes it should the program stop half-way.
        juce::TemporaryFile temp (target, target.getSiblingFile ("tmp_" + target.getFileName() + ".tmp").getNonexistentSibling());
        return temp.getFile().replaceWithData (body.getData(), body.getSize())
               && temp.overwriteTargetFileWithTemporary();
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
    const auto missing = missingNames (song, report.refused);
    if (online)
        for (auto& name : missing)
            (fetch (name) ? report.downloaded : report.failed).add (name);
    return report;
}

juce::StringArray ScoreDownloader::missingNames (const SectionModelData& song, juce::StringArray& refused) const
{
    juce::StringArray missing;
    for (auto& name : namesUsedBy (song))
    {
        const auto file = ScoreFileNames::fileInSongsFolder (name, songsFolder);
        if (! file)
        {
            plog ("*** score file name refused = " + name.quoted());
            refused.add (name);
        }
        else if (! file->existsAsFile())
        {
            missing.add (name);
        }
    }
    return missing;
}

bool ScoreDownloader::fetch (const juce::String& name) const
{
    const auto file = ScoreFileNames::fileInSongsFolder (name, songsFolder);
    if (! file)
        return false;

    auto response = HttpGet::open (ScoreFileNames::storageAddress (storageBase, name), timeoutMs);
    plog ("*** score download " + name + " status = " + juce::String (response.statusCode));
    if (response.stream == nullptr)
        return false;

    const auto body = readWholeBody (*response.stream);
    return body && writeThroughTemporary (*file, *body);
}
