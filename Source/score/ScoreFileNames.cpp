/*
 * Checks score file names taken from song data and turns them into files and addresses.
 * isPlainScoreFileName is the gate. fileInSongsFolder uses it and also confirms that the resolved
 * file sits directly in the songs folder. The address builders percent-encode each path element or
 * the name.
 */
#include "ScoreFileNames.h"

namespace ScoreFileNames
{
    bool isPlainScoreFileName (const juce::String& name)
    {
        // Rejects empty names, hidden names, any separator or colon, NUL, and leading or trailing
        // whitespace.
        if (name.isEmpty() || name.startsWithChar ('.') || name.containsAnyOf ("/\\:")
            || name.containsChar (0) || name != name.trim())
            return false;

        static const juce::StringArray extensions { ".png", ".jpg", ".jpeg", ".gif", ".html" };
        for (auto& extension : extensions)
            if (name.endsWithIgnoreCase (extension) && name.length() > extension.length())
                return true;
        return false;
    }

    bool isHtmlScore (const juce::String& name)
    {
        return name.endsWithIgnoreCase (".html");
    }

    std::optional<juce::File> fileInSongsFolder (const juce::String& name, const juce::File& songsFolder)
    {
        if (! isPlainScoreFileName (name))
            return std::nullopt;
        auto file = songsFolder.getChildFile (name);
        // A second guard: the resolved file must sit directly in the songs folder.
        if (file.getParentDirectory() != songsFolder)
            return std::nullopt;
        return file;
    }

    juce::String addressOf (const juce::File& file, const juce::String& fragment)
    {
        juce::StringArray parts;
        // Each element is escaped on its own, so only the "/" placed between elements stays
        // unescaped.
        parts.addTokens (file.getFullPathName(), juce::File::getSeparatorString(), {});
        for (auto& part : parts)
            part = juce::URL::addEscapeChars (part, false);

        // An absolute path begins with the separator, so the joined path already starts with "/".
        auto path = parts.joinIntoString ("/");
        if (! path.startsWithChar ('/'))
            path = "/" + path;
        const auto address = "file://" + path;
        // The fragment is appended unescaped.
        return fragment.isEmpty() ? address : address + "#" + fragment;
    }

    juce::String htmlScoreAddress (const juce::File& file, int scoreLoc)
    {
        // Example: loc 120 gives the file address followed by "#section1?yval=120".
        return addressOf (file, "section1?yval=" + juce::String (scoreLoc));
    }

    juce::String storageAddress (const juce::String& storageBase, const juce::String& name)
    {
        // storageBase must already end with "/", since nothing is inserted between it and the
        // name.
        return storageBase + juce::URL::addEscapeChars (name, false);
    }
}
