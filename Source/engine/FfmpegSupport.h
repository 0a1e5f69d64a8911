#pragma once
#include <juce_core/juce_core.h>
#include <memory>
#include <vector>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

/** Ownership and small shared helpers for the FFmpeg objects the engine uses. */
namespace Ffmpeg
{
    struct InputDeleter    { void operator() (AVFormatContext* c) const; };
    struct CodecDeleter    { void operator() (AVCodecContext* c) const  { avcodec_free_context (&c); } };
    struct FrameDeleter    { void operator() (AVFrame* f) const         { av_frame_free (&f); } };
    struct PacketDeleter   { void operator() (AVPacket* p) const        { av_packet_free (&p); } };
    struct ResamplerDeleter { void operator() (SwrContext* s) const     { swr_free (&s); } };
    struct FifoDeleter     { void operator() (AVAudioFifo* f) const     { av_audio_fifo_free (f); } };

    using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
    using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
    using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
    using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
    using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;
    using FifoPtr = std::unique_ptr<AVAudioFifo, FifoDeleter>;

    /** FFmpeg's text for an error code. */
    juce::String errorText (int errorCode);

    /** Keeps FFmpeg's own console chatter off (damaged files would flood stderr);
        our callers report failures themselves. Safe to call repeatedly. */
    void silenceLibraryLog();

    /** Opens a file with the QuickTime demuxer only, through the plain file protocol
        (no other protocols, no external data references). */
    InputPtr openMovieInput (const juce::File& file, juce::String& error);

    /** Opens the movie with the trak boxes that start at the given file offsets read as free
        space: the demuxer then neither lists nor indexes those tracks, which saves parsing and
        holding every other track's sample tables when only one track is wanted. */
    InputPtr openMovieInputWithout (const juce::File& file, const std::vector<juce::int64>& hiddenTrackBoxes, juce::String& error);

    /** A text that tells apart streams of different codec, format, timing or length, so that
        one stream opened two ways can be checked to be the same. */
    juce::String streamShape (const AVStream& stream);
}
