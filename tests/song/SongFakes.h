#pragma once
#include "song/SongLoadTarget.h"
#include "song/SongRecordList.h"
#include "song/SectionModelData.h"
#include <vector>

/** A song table model that keeps its rows in memory. */
class FakeSongList : public SongRecordList
{
public:
    /* type is the list kind a test passes, such as libraryList or setList, which decides row
       status and whether the reader sorts. */
    explicit FakeSongList (int type) : listType (type) {}

    int getListType() const override                           { return listType; }
    int getNumRecords() const override                         { return (int) rows.size(); }
    SongRecord getRecord (int row) const override              { return rows.at ((size_t) row); }
    void setRecord (int row, const SongRecord& r) override     { rows.at ((size_t) row) = r; }
    void appendRecord (const SongRecord& r) override           { rows.push_back (r); }
    /* Only counts the request; rows keep their order. */
    void sortByCurrentColumn() override                        { ++sorts; }

    int listType;
    std::vector<SongRecord> rows;
    int sorts = 0;
};

/** Stem strips that remember their names. */
class FakeStemStrips : public StemNameTarget
{
public:
    /* Every strip starts as "unnamed" so tests can tell which ones a reader renamed. */
    explicit FakeStemStrips (int numStrips = 14) : names ((size_t) numStrips, "unnamed") {}

    int getNumStemStrips() const override                               { return (int) names.size(); }
    void setStemStripName (int index, const juce::String& name) override { names.at ((size_t) index) = name; }

    std::vector<juce::String> names;
};

/** The player side of song loading, recording what the loaders ask of it. */
class FakeLoadTarget : public SongLoadTarget
{
public:
    /* duration is what getMovieDuration reports to the loader. */
    explicit FakeLoadTarget (double duration = 200.0, int numStrips = 14)
        : movieDuration (duration), strips (numStrips) {}

    int getNumStemStrips() const override                               { return strips.getNumStemStrips(); }
    void setStemStripName (int index, const juce::String& name) override { strips.setStemStripName (index, name); }

    double getMovieDuration() override                 { return movieDuration; }
    void setTimeBarRange (double length) override      { timeBarRange = length; }
    void layoutStemStrips (int numStems) override      { laidOutStems = numStems; }
    void sectionsLoaded (SectionModelData& m) override { ++sectionsLoadedCalls; loadedModel = &m; }

    /* Records each movie asked for and returns movieOpens, which a test can set false to make
       opening fail. */
    bool openMovie (const juce::File& movie) override  { openedMovies.push_back (movie); return movieOpens; }
    void removeCurrentSongFromSetList() override       { ++removedFromSetList; }
    void showAlert (const juce::String& title, const juce::String& message) override
    {
        alerts.push_back ({ title, message });
    }

    double movieDuration;
    FakeStemStrips strips;
    bool movieOpens = true;

    /* The -1 and nullptr starting values show that the matching call never happened. */
    double timeBarRange = -1.0;
    int laidOutStems = -1;
    int sectionsLoadedCalls = 0;
    SectionModelData* loadedModel = nullptr;
    std::vector<juce::File> openedMovies;
    int removedFromSetList = 0;
    std::vector<std::pair<juce::String, juce::String>> alerts;
};
