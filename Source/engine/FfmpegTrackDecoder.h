#pragma once
#include "TrackDecoder.h"
#include "FfmpegSupport.h"

/** Decodes one audio stream of a movie with its own demuxer and codec context.
    The demuxer sees the movie with the other tracks hidden where that shows the
    same stream, so it neither parses nor holds their sample tables.
    Positions come from the stream's timestamps, so the encoder's priming (which the
    demuxer marks for discarding) never shifts the audio, and a seek lands on the
    exact sample: it starts early enough for the codec to settle and drops the
    samples before the target. */
class FfmpegTrackDecoder final : public TrackDecoder
{
public:
    /** What the decoder needs to know about its track. */
    struct Track
    {
        juce::File file;
        int streamIndex = 0;
        int numChannels = 0;
        juce::int64 numSamples = 0;
        int sampleRate = 0;
        std::vector<juce::int64> trackBoxes;   ///< where each stream's trak box starts; empty when unknown
        juce::String streamShape;              ///< Ffmpeg::streamShape of the stream in the whole movie
    };

    /** Opens a decoder; nullptr with a reason in `error` when the stream cannot be decoded. */
    static std::unique_ptr<FfmpegTrackDecoder> open (const Track& track, juce::String& error);

    int getNumChannels() const override { return track.numChannels; }
    juce::int64 getNumSamples() const override { return track.numSamples; }
    bool seek (juce::int64 samplePos) override;
    int read (float* const* dest, int numSamples) override;

    /** True when its demuxer sees no track but its own. */
    bool demuxesOnlyItsTrack() const noexcept { return input->nb_streams == 1; }

private:
    FfmpegTrackDecoder (const Track&, Ffmpeg::InputPtr, int stream, Ffmpeg::CodecPtr);

    bool decodeNextFrame();
    bool feedNextPacket();
    void beginFrame();
    bool copyFromFrame (float* const* dest, int destOffset, int count);
    int fillSilenceAtEnd (float* const* dest, int destOffset, int count);
    void fail (const juce::String& why);

    Track track;
    Ffmpeg::InputPtr input;
    int stream = 0;                   ///< the track's stream in `input`
    Ffmpeg::CodecPtr codec;
    Ffmpeg::FramePtr frame;
    Ffmpeg::PacketPtr packet;
    AVRational streamTimeBase {};
    int prerollSamples = 0;

    juce::int64 position = 0;         ///< the next sample a read delivers
    juce::int64 frameStart = 0;       ///< track position of the current frame's first sample
    juce::int64 expectedNextFrame = 0;
    int frameOffset = 0, frameLength = 0;
    bool sentEndOfStream = false, decoderDrained = false, failed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FfmpegTrackDecoder)
};
