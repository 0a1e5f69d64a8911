#pragma once
#include "FfmpegSupport.h"
#include "SongCodec.h"
#include <vector>

/** Encodes one track's float samples into packets for the movie: AAC at 128 kb/s
    per channel (256 kb/s for stereo), or 16-bit little-endian PCM. */
class TrackEncoder
{
public:
    using Packets = std::vector<Ffmpeg::PacketPtr>;

    ~TrackEncoder();

    /** A ready encoder; nullptr with a reason when the codec cannot be set up. */
    static std::unique_ptr<TrackEncoder> create (SongCodec codec, int numChannels, int sampleRate, juce::String& error);

    /** The AAC encoder settings beyond the bit rate, as FFmpeg option names and values.
        At 256 kb/s FFmpeg's "fast" coder is both closer to the source and quicker than its
        default; intensity stereo smears the channels of the first frames; noise
        substitution decodes to random noise, so a decode after a seek would differ
        from a continuous one. */
    static std::vector<std::pair<const char*, const char*>> aacEncoderOptions()
    {
        return { { "aac_coder", "fast" }, { "aac_is", "0" }, { "aac_pns", "0" } };
    }

    /** Fills a new stream's codec parameters (call before the movie header is written). */
    bool describeStream (AVStream& stream) const;

    /** The time base of the packets' timestamps. */
    AVRational getTimeBase() const { return AVRational { 1, sampleRate }; }

    /** Encodes samples; finished packets are appended to `out`. */
    bool encode (const float* const* samples, int numSamples, Packets& out, juce::String& error);

    /** Encodes what is still buffered and drains the codec. */
    bool finish (Packets& out, juce::String& error);

private:
    TrackEncoder (SongCodec, int numChannels, int sampleRate);

    bool openAac (juce::String& error);
    bool encodePcm (const float* const* samples, int numSamples, Packets& out, juce::String& error);
    bool encodeBufferedFrames (bool includePartialFrame, Packets& out, juce::String& error);
    bool sendFrame (AVFrame* frameOrNull, Packets& out, juce::String& error);

    SongCodec codecKind;
    int numChannels, sampleRate;
    Ffmpeg::CodecPtr aac;
    Ffmpeg::FifoPtr fifo;
    Ffmpeg::FramePtr frame;
    juce::int64 samplesIn = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackEncoder)
};
