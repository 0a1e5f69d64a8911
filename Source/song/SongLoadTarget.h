#pragma once
#include "StemNameTarget.h"

struct SectionModelData;

/** What readMetadata hands the loaded song to: the movie's duration, the time bar,
    the stem strips and whoever shows the sections. */
class SongMetadataTarget : public StemNameTarget
{
public:
    /** Duration of the loaded movie in seconds. */
    virtual double getMovieDuration() = 0;

    /** Time bar range 0 .. songLength with step 0.01, and its song length. */
    virtual void setTimeBarRange (double songLength) = 0;

    /** Lays out the stem strip area for this many stems and repaints it. */
    virtual void layoutStemStrips (int numStems) = 0;

    /** The sections are filled: current and selected section 0, repaint the grid and the time bar,
        hand the model to the timed-jump thread, refresh the strips up to gStemListLen, pass the
        sections to the time bar (setMetaData with maxIndex), time bar and movie position to 0. */
    virtual void sectionsLoaded (SectionModelData& model) = 0;
};

/** What getFileData needs of the player to load a song. */
class SongLoadTarget : public SongMetadataTarget
{
public:
    /** Opens the movie and gets it ready to play (the loading steps between reading the metadata
        file and reading its sections). False when the movie cannot be opened. */
    virtual bool openMovie (const juce::File& movieFile) = 0;

    /** The song's movie is missing: the song leaves the set list and the set list is saved. */
    virtual void removeCurrentSongFromSetList() = 0;

    /** A modal alert. */
    virtual void showAlert (const juce::String& title, const juce::String& message) = 0;
};
