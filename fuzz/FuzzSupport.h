#pragma once
#include "song/SongLoadTarget.h"
#include "song/SongRecordList.h"
#include "player/SectionModelData.h"
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** The bytes as the song-file readers get them from a file. */
inline juce::String fuzzText (const uint8_t* data, size_t size)
{
    return juce::String::createStringFromData (data, (int) size);
}

/** Stops the run when a property of the readers does not hold. */
inline void require (bool condition)
{
    if (! condition)
        std::abort();
}

class FuzzSongList : public SongRecordList
{
public:
    explicit FuzzSongList (int type) : listType (type) {}
    int getListType() const override                       { return listType; }
    int getNumRecords() const override                     { return (int) rows.size(); }
    SongRecord getRecord (int row) const override          { return rows.at ((size_t) row); }
    void setRecord (int row, const SongRecord& r) override { rows.at ((size_t) row) = r; }
    void appendRecord (const SongRecord& r) override       { rows.push_back (r); }
    void sortByCurrentColumn() override                    {}

    int listType;
    std::vector<SongRecord> rows;
};

class FuzzLoadTarget : public SongMetadataTarget
{
public:
    int getNumStemStrips() const override                              { return (int) names.size(); }
    void setStemStripName (int index, const juce::String& name) override { names.at ((size_t) index) = name; }
    double getMovieDuration() override                                 { return 240.0; }
    void setTimeBarRange (double) override                             {}
    void layoutStemStrips (int count) override                         { require (count >= 1 && count <= 50); }
    void sectionsLoaded (SectionModelData&) override                   { ++loads; }

    std::vector<juce::String> names = std::vector<juce::String> (16);
    int loads = 0;
};
