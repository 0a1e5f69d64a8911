/*
 * Decides from an address's scheme and, for "file:" addresses, from the decoded local path.
 * schemeOf accepts only letters, digits, "+", "-" and "." before the first colon, and lowercases
 * them. fileOfAddress accepts only absolute paths on this machine.
 */
#include "BrowserNavigationPolicy.h"

namespace
{
    juce::String schemeOf (const juce::String& address)
    {
        const auto colon = address.indexOfChar (':');
        // No colon (-1) or a leading colon gives no scheme.
        if (colon <= 0)
            return {};
        const auto scheme = address.substring (0, colon);
        return scheme.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.")
                   ? scheme.toLowerCase() : juce::String();
    }

    bool isWebAddress (const juce::String& address)
    {
        const auto scheme = schemeOf (address);
        return (scheme == "http" || scheme == "https")
               && address.substring (scheme.length()).startsWith ("://")
               && address.length() > scheme.length() + 3;
    }
}

namespace BrowserNavigationPolicy
{
    juce::File fileOfAddress (const juce::String& address)
    {
        if (schemeOf (address) != "file")
            return {};
        auto path = address.fromFirstOccurrenceOf (":", false, false);
        path = path.upToFirstOccurrenceOf ("#", false, false).upToFirstOccurrenceOf ("?", false, false);
        if (! path.startsWith ("///"))
            return {};   // "file://host/..." names another machine
        path = juce::URL::removeEscapeChars (path.substring (2));
        // A path that is not absolute after decoding, or that holds a NUL character, gives no
        // file.
        if (! juce::File::isAbsolutePath (path) || path.containsChar (0))
            return {};
        return juce::File (path);
    }

    Decision forScoreBrowser (const juce::String& address, const juce::File& songsFolder)
    {
        if (isWebAddress (address) || address == "about:blank")
            return Decision::allow;

        const auto file = fileOfAddress (address);
        // juce::File has already folded any ".." of the path.
        if (file != juce::File() && file.hasFileExtension ("html") && file.getParentDirectory() == songsFolder)
            return Decision::allow;
        return Decision::refuse;
    }

    Decision forHelpWindow (const juce::String& address, const juce::File& helpFile)
    {
        // The fragment has been dropped, so links within the help file stay; the second test keeps
        // an invalid help file from matching addresses that name no file.
        if (fileOfAddress (address) == helpFile && helpFile != juce::File())
            return Decision::allow;
        if (isWebAddress (address) || schemeOf (address) == "mailto")
            return Decision::openOutside;
        return Decision::refuse;
    }
}
