#pragma once
#include <juce_core/juce_core.h>

/** What the embedded browsers may load. Addresses come from song files, the song service and the
    address field, so the browser only goes to web pages and to HTML files of the songs folder. */
namespace BrowserNavigationPolicy
{
    enum class Decision
    {
        allow,          ///< load it in the embedded browser
        refuse,         ///< load nothing
        openOutside     ///< hand it to the system's browser instead
    };

    /** Score and tutorial browser: http and https, and "file:" only for an ".html" file directly in
        the songs folder; "about:blank" too (the browser's own empty page). Everything else is refused. */
    Decision forScoreBrowser (const juce::String& address, const juce::File& songsFolder);

    /** Help window: the help file itself (with any fragment) stays; http, https and mailto links
        open in the system's browser; everything else is refused. */
    Decision forHelpWindow (const juce::String& address, const juce::File& helpFile);

    /** The local file an address names, or an invalid file when it is not a "file:" address.
        Percent-escapes are decoded; the fragment and query are dropped. */
    juce::File fileOfAddress (const juce::String& address);
}
