#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** Score file names come from downloaded song files, so each is checked before it names a file
    or an address: only a plain name with an image or ".html" extension, always inside the songs folder. */
namespace ScoreFileNames
{
    /** True for a name without folder parts, not hidden, ending with .png, .jpg, .jpeg, .gif or .html. */
    bool isPlainScoreFileName (const juce::String& name);

    /** True when the name ends with ".html" (any case). */
    bool isHtmlScore (const juce::String& name);

    /** The file of that name directly in the songs folder; nullopt for a name that is not plain. */
    std::optional<juce::File> fileInSongsFolder (const juce::String& name, const juce::File& songsFolder);

    /** The file's "file:" address (each path element percent-encoded), with "#" and the
        fragment after it when one is given. */
    juce::String addressOf (const juce::File& file, const juce::String& fragment = {});

    /** The address of an HTML score at a score position: its file address with "section1?yval=" + loc. */
    juce::String htmlScoreAddress (const juce::File& file, int scoreLoc);

    /** The storage address of a score file: the bucket's base followed by the percent-encoded name. */
    juce::String storageAddress (const juce::String& storageBase, const juce::String& name);
}
