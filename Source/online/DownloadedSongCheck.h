#pragma once
#include <juce_core/juce_core.h>

/** What a download must be before it becomes a song: a service that answers with an error page,
    or a line that breaks off, must never leave a file that counts as a downloaded song. */
namespace DownloadedSongCheck
{
    /** True when the file opens as a song movie with at least one sound track and the last samples
        of every track decode (so its media data is all there); reason says why not. */
    bool isSongMovie (const juce::File& file, juce::String& reason);

    /** True when the file is a song file whose url names the given movie. */
    bool isSongFileFor (const juce::File& file, const juce::String& movieName);
}
