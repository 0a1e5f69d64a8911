#pragma once
// Fuzz targets of the song-file readers and the save. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQV_BUILD_FUZZERS=ON && cmake --build build-fuzz -j2
//   build-fuzz/fuzz_read_metadata -max_total_time=300 -max_len=65536 CORPUS_FOLDER
#include "song/SongFileText.h"
#include "song/SongLoadTarget.h"
#include "song/SongRecordList.h"
#include "song/SectionModelData.h"
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** The bytes as the song-file readers get them from a file. */
inline juce::String fuzzText (const uint8_t* data, size_t size)
{
    return SongFileText::decodeText (data, size);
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
