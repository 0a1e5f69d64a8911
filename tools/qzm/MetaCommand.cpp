/*
 * Implements qzm meta: it parses a metadata file path and an optional --duration, refuses a
 * missing, oversized, unreadable or NUL-containing file, and prints the songMetaJson of its
 * decoded text as one line of JSON. Usage errors exit 2 through fail, and file errors exit 1.
 */
#include "MetaCommand.h"
#include "song/SongFileText.h"
#include "song/SongMetaJson.h"
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

namespace
{
    // Usage errors print the message plus the synopsis on standard error and give exit status 2.
    int fail (const juce::String& message)
    {
        std::cerr << "qzm meta: " << message << "\nusage: qzm meta FILE.js [--duration S]\n";
        return 2;
    }

    // The readers take no larger file for a song metadata file.
    constexpr juce::int64 maxMetadataBytes = 64 * 1024 * 1024;

    // File errors name the full path and give exit status 1.
    int refuse (const juce::File& file, const juce::String& why)
    {
        std::cerr << "qzm meta: " << file.getFullPathName() << " " << why << "\n";
        return 1;
    }

    /** A whole argument read as a non-negative number of seconds that a song time (a float) can hold. */
    std::optional<double> parseSeconds (const juce::String& text)
    {
        const auto s = text.toStdString();
        char* end = nullptr;
        // strtod skips leading whitespace but must reach the end of the text, so "12s" and "" are
        // rejected; "inf" and "nan" parse but fail the finite check.
        const double value = std::strtod (s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size() || ! std::isfinite (value) || value < 0.0
            || value > std::numeric_limits<float>::max())
            return std::nullopt;
        return value;
    }
}

int runMetaCommand (const juce::StringArray& args)
{
    juce::String path;
    double duration = 0.0;

    // A later --duration replaces an earlier one, and a lone "-" is not an option but is taken as
    // the path.
    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--duration")
        {
            if (i + 1 >= args.size())
                return fail ("--duration needs a number of seconds");
            const auto seconds = parseSeconds (args[++i]);
            if (! seconds)
                return fail ("not a duration in seconds: '" + args[i] + "'");
            duration = *seconds;
        }
        else if (args[i].startsWith ("-") && args[i].length() > 1)
        {
            return fail ("unknown option '" + args[i] + "'");
        }
        else if (path.isEmpty())
        {
            path = args[i];
        }
        else
        {
            return fail ("more than one file given");
        }
    }

    if (path.isEmpty())
        return fail ("no metadata file given");

    // Relative paths resolve against the working directory.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (! file.existsAsFile())
    {
        std::cerr << "qzm meta: no such file: " << file.getFullPathName() << "\n";
        return 1;
    }

    // The size is checked before loading, so a huge file is never read into memory.
    if (file.getSize() > maxMetadataBytes)
        return refuse (file, "is larger than 64 MB: not a song metadata file");

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return refuse (file, "cannot be read");

    // The text would end at a NUL byte and the rest be silently lost.
    const auto* data = static_cast<const char*> (bytes.getData());
    if (const auto* nul = std::memchr (data, 0, bytes.getSize()))
        return refuse (file, "contains a NUL byte at offset " + juce::String ((const char*) nul - data)
                                 + ": not a song metadata file");

    // Without --duration the duration passed on is 0.
    std::cout << juce::JSON::toString (songMetaJson (SongFileText::decodeText (bytes.getData(), bytes.getSize()), duration)) << "\n";
    return 0;
}
