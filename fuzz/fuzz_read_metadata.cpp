/*
 * Feeds arbitrary bytes, decoded as song-file text, to readMetadata and checks the section model
 * it fills. The checks are: exactly one load callback, parallel arrays of matching sizes, and at
 * least one section with finite times. It also checks that songMetaJson produces a JSON object,
 * then resets the shared song state so one input cannot affect the next.
 */
#include "FuzzSupport.h"
#include "song/SongMetaJson.h"
#include "song/SongMetadataReader.h"
#include "song/SongState.h"
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = fuzzText (data, size);
    SectionModelData model;
    FuzzLoadTarget target;

    readMetadata (text, model, target);

    require (target.loads == 1);
    require (model.isConsistent());
    require (model.getNumSections() >= 1);
    // 240 is the duration that FuzzLoadTarget reports, so the last section must end exactly at the
    // movie's end.
    require (model.stopTime.getLast() == 240.0f);
    for (int i = 0; i < model.getNumSections(); ++i)
        require (std::isfinite (model.startTime[i]) && std::isfinite (model.stopTime[i]));
    require (model.chapScorePartName.size() == (int) model.stemPosArray.size());
    for (auto& part : model.stemPosArray)
        require (part.partPos.size() == part.partFilename.size());
    require (model.chapScoreTabName.size() == model.chapScoreTabUrl.size());
    require (songState().gStemListLen == songState().gNumStems);

    const auto json = juce::JSON::toString (songMetaJson (text, 240.0));
    require (juce::JSON::parse (json).isObject());
    songState().reset();
    return 0;
}
