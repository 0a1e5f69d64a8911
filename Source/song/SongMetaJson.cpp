/*
 * Turns a song metadata text into a JSON object without a player. The text goes through the same
 * readMetadata path as a real load, but against a detached target that reports a fixed movie
 * length and has no strips, so the sections end at the given length. The song record fields come
 * from songRecordFromText. The model that readMetadata filled is then copied out, list by list,
 * into arrays of DynamicObjects.
 */
#include "SongMetaJson.h"
#include "SongDataReader.h"
#include "SongLoader.h"
#include "SongMetadataReader.h"

namespace
{
    /** The player as seen by the metadata reader when there is no player: a movie of a given
        length and no strips to name or lay out. */
    class DetachedSongTarget : public SongMetadataTarget
    {
    public:
        // songLength is returned as the movie duration, the only value readMetadata reads from
        // this target; every other call is ignored.
        explicit DetachedSongTarget (double length) : songLength (length) {}

        int getNumStemStrips() const override                     { return 0; }
        void setStemStripName (int, const juce::String&) override {}
        double getMovieDuration() override                        { return songLength; }
        void setTimeBarRange (double) override                    {}
        void layoutStemStrips (int) override                      {}
        void sectionsLoaded (SectionModelData&) override          {}

    private:
        const double songLength;
    };

    juce::var stringList (const juce::StringArray& items)
    {
        juce::Array<juce::var> list;
        for (auto& item : items)
            list.add (item);
        return list;
    }

    juce::var sectionList (const SectionModelData& model)
    {
        juce::Array<juce::var> list;
        // One object per section in model order, holding its start and stop in seconds and its
        // name.
        for (int i = 0; i < model.getNumSections(); ++i)
        {
            auto* section = new juce::DynamicObject();
            section->setProperty ("start", (double) model.startTime[i]);
            section->setProperty ("stop", (double) model.stopTime[i]);
            section->setProperty ("name", model.chapName[i]);
            list.add (section);
        }
        return list;
    }

    juce::var scorePartList (const SectionModelData& model)
    {
        juce::Array<juce::var> list;
        // Part names are read by the same index as stemPosArray; readScoreParts adds a name and a
        // record together, so the two lists stay the same length.
        for (size_t i = 0; i < model.stemPosArray.size(); ++i)
        {
            juce::Array<juce::var> positions;
            // Positions become a plain number array, and filenames a string array with one entry
            // per position.
            for (auto p : model.stemPosArray[i].partPos)
                positions.add (p);

            auto* part = new juce::DynamicObject();
            part->setProperty ("name", model.chapScorePartName[(int) i]);
            part->setProperty ("partPos", positions);
            part->setProperty ("partFilename", stringList (model.stemPosArray[i].partFilename));
            list.add (part);
        }
        return list;
    }

    juce::var tabList (const SectionModelData& model)
    {
        juce::Array<juce::var> list;
        // Names and urls are indexed together, since readTabs adds them only in pairs.
        for (int i = 0; i < model.chapScoreTabName.size(); ++i)
        {
            auto* tab = new juce::DynamicObject();
            tab->setProperty ("name", model.chapScoreTabName[i]);
            tab->setProperty ("url", model.chapScoreTabUrl[i]);
            list.add (tab);
        }
        return list;
    }
}

juce::var songMetaJson (const juce::String& text, double songLength)
{
    // An empty path is passed; only the record's song fields are used below.
    const auto record = songRecordFromText ({}, text);
    SectionModelData model;
    DetachedSongTarget target (songLength);
    // readMetadata also writes the stem count into songState's gNumStems and gStemListLen, so
    // building this object changes the player's shared state.
    const auto stems = readMetadata (text, model, target);

    // The returned var takes shared ownership of the DynamicObject through its reference count, as
    // the list entries built above do.
    auto* meta = new juce::DynamicObject();
    meta->setProperty ("songId", record.songId);
    meta->setProperty ("songName", record.songName);
    meta->setProperty ("key", record.key);
    meta->setProperty ("time", record.time);
    meta->setProperty ("length", record.length);
    meta->setProperty ("songArtist", record.songArtist);
    meta->setProperty ("album", record.album);
    meta->setProperty ("songGenre", record.songGenre);
    meta->setProperty ("songDecade", record.songDecade);
    meta->setProperty ("dateAdded", record.dateAdded);
    meta->setProperty ("scoreFilename", record.scoreFilename);
    // The movie name is the raw url value, not checked by movieFileFor.
    meta->setProperty ("movieFile", movieNameFromText (text));
    meta->setProperty ("numStems", stems.numStems);
    meta->setProperty ("stemNames", stringList (stems.names));
    meta->setProperty ("sections", sectionList (model));
    meta->setProperty ("scoreParts", scorePartList (model));
    meta->setProperty ("scorePosIsValid", model.scorePosIsValid);
    meta->setProperty ("chapScoreGroupMask", model.chapScoreGroupMask);
    meta->setProperty ("tabs", tabList (model));
    return meta;
}
