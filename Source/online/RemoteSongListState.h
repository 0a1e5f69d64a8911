#pragma once
#include <juce_core/juce_core.h>
#include <map>

/** Song IDs compared ignoring case, as the link tables look them up. */
struct CaseInsensitiveLess
{
    bool operator() (const juce::String& a, const juce::String& b) const { return a.compareIgnoreCase (b) < 0; }
};

using SongLinkTable = std::map<juce::String, juce::String, CaseInsensitiveLess>;

/** Process-wide state of the remote song list held in memory. The local copy's file name
    (gCurrentSongListFilename) lives with the other song list state in songListState(). */
struct RemoteSongListState
{
    juce::String gSelectedSongListPath;   ///< the live or the test list; set from the storage base on first use
    juce::String gSongListPath;           ///< the address the last fetch actually read
    juce::String gLocalSongListPath;      ///< full path of the local copy after the last parse
    juce::Array<juce::var> gSongMetaArray;   ///< entries of the last list that had any
    int gMaxLiveSongId = 0;               ///< highest song number seen this run; never lowered
    int gScoreGroup = 0;                  ///< 1 or 2 once the user belongs to a score group
    bool gHaveScoreAccess = false;
    SongLinkTable tutorialLinks, scoreLinks;

    void reset() { *this = RemoteSongListState(); }
};

RemoteSongListState& remoteSongListState();
