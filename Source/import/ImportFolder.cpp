/*
 * Reads a stem folder's side files. The count-in length must be a trimmed first line that strtod
 * consumes completely, finite and not negative: "1.5" passes, while "1.5s" or an empty file sets
 * the problem. The marker file is the first MIDI file in sorted full-path order.
 */
#include "ImportFolder.h"
#include "base/FolderWalk.h"
#include <cmath>

namespace ImportFolder
{
    std::optional<double> readCountInLength (const juce::File& folder, juce::String& problem)
    {
        problem = {};
        const auto file = folder.getChildFile ("cilen.txt");
        if (! file.existsAsFile())
            return std::nullopt;

        const auto firstLine = juce::StringArray::fromLines (file.loadFileAsString())[0].trim().toStdString();
        char* end = nullptr;
        const double value = std::strtod (firstLine.c_str(), &end);
        if (firstLine.empty() || end != firstLine.c_str() + firstLine.size() || ! std::isfinite (value) || value < 0)
        {
            problem = "cilen.txt does not hold a count-in length in seconds";
            return std::nullopt;
        }
        return value;
    }

    juce::File findMarkerFile (const juce::File& folder)
    {
        auto files = FolderWalk::findFiles (folder, "*.mid");
        files.sort();
        return files.isEmpty() ? juce::File() : files.getFirst();
    }
}
