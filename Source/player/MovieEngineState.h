#pragma once
#include "engine/EngineMovie.h"
#include <array>

struct SegmentParams;

/** The process-wide state of the playback layer (one player per process). */
struct MovieEngineState
{
    static constexpr int maxTrackIndex = 50;

    std::unique_ptr<EngineMovie> gSrcMovie;    ///< a full copy of the loaded song
    std::unique_ptr<EngineMovie> gDestMovie;   ///< the movie that actually plays
    int movieTimeScale = 0;
    bool gStartCalled = false;
    int gLastInsertedSrcIn = -1;
    double gCurLengApparent = 0;
    double gCurLenReal = 0;
    double gApparentPos = 0;
    bool gEnableTracks = true;
    std::array<bool, maxTrackIndex> gTrackAudible {};
    std::array<float, maxTrackIndex> gTrackSavedVolume {};
    SegmentParams* gSegmentCallback = nullptr;   ///< the request of the pending repetition callback
    bool engineReady = false;

    MovieEngineState() { resetTrackTables(); }

    void resetTrackTables()
    {
        gTrackAudible.fill (true);
        gTrackSavedVolume.fill (0.0f);
    }

    void reset()
    {
        gSrcMovie.reset();
        gDestMovie.reset();
        movieTimeScale = 0;
        gStartCalled = false;
        gLastInsertedSrcIn = -1;
        gCurLengApparent = gCurLenReal = gApparentPos = 0;
        gEnableTracks = true;
        resetTrackTables();
        gSegmentCallback = nullptr;
        engineReady = false;
    }
};

MovieEngineState& movieEngine();
