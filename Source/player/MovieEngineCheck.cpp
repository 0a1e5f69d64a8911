/*
 * Asks the linked FFmpeg and Rubber Band libraries for each container, codec and stretcher engine
 * the player needs, and turns whatever is absent into an alert title and message. findMissingParts
 * gives one readable line per absent part and is empty when all are present; failureMessage lists
 * those lines under a heading.
 */
#include "MovieEngineCheck.h"
#include <rubberband/RubberBandStretcher.h>

// The FFmpeg headers are C, so their declarations need C linkage.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace MovieEngineCheck
{
    juce::StringArray findMissingParts()
    {
        juce::StringArray missing;
        if (av_find_input_format ("mov") == nullptr)
            missing.add ("the QuickTime movie reader (FFmpeg libavformat \"mov\" demuxer)");
        if (av_guess_format ("mov", nullptr, nullptr) == nullptr)
            missing.add ("the QuickTime movie writer (FFmpeg libavformat \"mov\" muxer)");
        if (avcodec_find_decoder (AV_CODEC_ID_AAC) == nullptr)
            missing.add ("the AAC decoder (FFmpeg libavcodec)");
        if (avcodec_find_encoder (AV_CODEC_ID_AAC) == nullptr)
            missing.add ("the AAC encoder (FFmpeg libavcodec)");
        if (avcodec_find_decoder (AV_CODEC_ID_PCM_S16LE) == nullptr)
            missing.add ("the PCM decoder (FFmpeg libavcodec)");
        // A temporary stretcher is built only to ask its engine version; a version below 3 means
        // the finer engine is absent.
        if (RubberBand::RubberBandStretcher (44100, 2, RubberBand::RubberBandStretcher::OptionProcessRealTime
                                                        | RubberBand::RubberBandStretcher::OptionEngineFiner)
                .getEngineVersion() < 3)
            missing.add ("Rubber Band's finer stretcher (Rubber Band 3 or later)");
        return missing;
    }

    juce::String failureTitle()
    {
        return "The movie engine cannot start.\nThe player cannot run without it.";
    }

    juce::String failureMessage (const juce::StringArray& missing)
    {
        return "Missing:\n" + missing.joinIntoString ("\n")
               + "\n\nPlease reinstall the player (scripts/setup installs what it needs),\nthen rerun the player.";
    }
}
