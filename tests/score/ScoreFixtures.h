#pragma once
#include "song/SectionModelData.h"

/** The free demo song of the local song service with its score parts, as its song file names them
    (three sections of 4 s; guitar on two pages, the intro and verse sharing the first; bass on one). */
inline SectionModelData freeDemoSongWithScore()
{
    SectionModelData song;
    song.appendSection (0, 4, "Intro");
    song.appendSection (4, 8, "Verse");
    song.appendSection (8, 12, "Chorus");
    song.chapScorePartName.addArray ({ "Guitar", "Bass" });
    song.stemPosArray.push_back ({ { 0, 450, 1000 }, { "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png" } });
    song.stemPosArray.push_back ({ { 0, 300, 650 }, { "score_sqzm0089_bass_1.png", "score_sqzm0089_bass_1.png", "score_sqzm0089_bass_1.png" } });
    song.scorePosIsValid = true;
    song.chapScoreGroupMask = 1;
    return song;
}
