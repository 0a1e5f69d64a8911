#pragma once
#include "mixer/MixState.h"
#include "mixer/StemMixer.h"
#include "player/RateAndPitch.h"
#include "song/SongState.h"
#include "support/PlayerFixture.h"

/** A loaded five-stem song with its mixer and one strip per stem. */
struct MixerFixture : PlayerFixture
{
    static constexpr int numStems = 5;

    MixerFixture() { song = SyntheticSong::noiseSong (numStems, 10.0); }

    void SetUp() override
    {
        PlayerFixture::SetUp();
        mixState().reset();
        songState().reset();
        songState().gStemListLen = numStems;
        mixer.onWarning = [this] (const juce::String& text) { warnings.add (text); };
        mixer.ensureStrips (numStems);
        loadAndStart();
        playerState().gSongLoaded = true;
    }

    void TearDown() override
    {
        mixState().reset();
        songState().reset();
        PlayerFixture::TearDown();
    }

    /** Appends the first seconds of the song and starts playing it. */
    void playFromStart (float seconds = 5.0f)
    {
        request.sTime = 0.0f;
        request.eTime = seconds;
        request.mov = 0;
        qt.startUsingSegMovie (&request);
        qt.play();
    }

    /** The stems the engine will let through: audible and at a non-zero volume. */
    std::vector<int> audibleStems()
    {
        std::vector<int> result;
        for (int i = 1; i <= numStems; ++i)
            if (movieEngine().gTrackAudible[(size_t) i] && movieEngine().gDestMovie->getTrackSettings (i).volume > 0)
                result.push_back (i);
        return result;
    }

    static std::vector<int> flags (const MixState::PerStem& values)
    {
        return std::vector<int> (values.begin() + 1, values.begin() + 1 + numStems);
    }

    bool loopFlag = false;
    int loopIndex = -1;
    SegmentParams request { loopFlag, loopIndex };
    RateAndPitch rateAndPitch { &qt };
    StemMixer mixer { qt, rateAndPitch };
    juce::StringArray warnings;
};
