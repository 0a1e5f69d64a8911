#pragma once
#include "SongRecord.h"

/** What the song-file readers need of a song table model (the library or the set list):
    its list type and its rows as song records. */
class SongRecordList
{
public:
    virtual ~SongRecordList() = default;

    /** 1 for the library, 2 for the set list. */
    virtual int getListType() const = 0;

    virtual int getNumRecords() const = 0;
    virtual SongRecord getRecord (int row) const = 0;
    virtual void setRecord (int row, const SongRecord& record) = 0;
    virtual void appendRecord (const SongRecord& record) = 0;

    /** Sorts the rows by the table's current sort column (the library only). */
    virtual void sortByCurrentColumn() = 0;
};
