/*
 * Decodes one audio stream of a movie file into float blocks placed at exact track positions.
 * open() sets up an FFmpeg demuxer and a single-threaded codec context. It prefers a demuxer that
 * sees only the track's own trak box and falls back to the whole movie. read() pulls frames
 * through decodeNextFrame. That method alternates avcodec_receive_frame with feedNextPacket until
 * a frame with samples arrives, and beginFrame turns the frame's timestamp into a sample position.
 * read() compares that position with `position` to drop samples, insert silence or copy. seek()
 * resets all of this state, and any failure sets `failed`, so reads return 0 until a seek
 * succeeds.
 */
#include "FfmpegTrackDecoder.h"
#include "base/PlayerLog.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
    // After a seek an AAC frame needs the frame before it; two frames of margin make
    // a decode after a seek identical to a continuous one.
    constexpr int compressedPreroll = 4096;

    // A foreign file may declare a few samples more than its codec delivers: pad those.
    constexpr int tolerableShortfall = 4096;

    // Interleaved formats keep every channel in data[0], frame after frame. Skipping `offset`
    // frames means skipping offset*channels elements; for stereo with offset 3, reading starts at
    // element 6.
    template <typename Sample, typename ToFloat>
    void copyInterleaved (const AVFrame& f, int channels, int offset, int count, float* const* dest, int destOffset, ToFloat toFloat)
    {
        auto* in = reinterpret_cast<const Sample*> (f.data[0]) + (size_t) offset * (size_t) channels;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < count; ++i)
                dest[ch][destOffset + i] = toFloat (in[(size_t) i * (size_t) channels + (size_t) ch]);
    }

    // Planar formats hold one plane per channel in extended_data, so each channel is a plain run
    // that starts `offset` samples in.
    template <typename Sample, typename ToFloat>
    void copyPlanar (const AVFrame& f, int channels, int offset, int count, float* const* dest, int destOffset, ToFloat toFloat)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            auto* in = reinterpret_cast<const Sample*> (f.extended_data[ch]) + offset;
            for (int i = 0; i < count; ++i)
                dest[ch][destOffset + i] = toFloat (in[i]);
        }
    }

    /** Copies frame samples as float; false for a sample format we do not handle. */
    bool convertFrame (const AVFrame& f, int channels, int offset, int count, float* const* dest, int destOffset)
    {
        auto asFloat = [] (float v) { return v; };
        auto fromDouble = [] (double v) { return (float) v; };
        // Maps signed 16-bit full scale onto [-1, 1): 16384 becomes 0.5 and -32768 becomes -1.
        auto fromS16 = [] (int16_t v) { return (float) v * (1.0f / 32768.0f); };
        // The 32-bit value is scaled in double and rounded to float only once.
        auto fromS32 = [] (int32_t v) { return (float) ((double) v * (1.0 / 2147483648.0)); };
        // Unsigned 8-bit is centred on 128: 128 gives 0, 0 gives -1 and 255 gives about 0.992.
        auto fromU8 = [] (uint8_t v) { return ((int) v - 128) * (1.0f / 128.0f); };

        // The frame's format decides both the sample type and the layout. Any format not listed
        // returns false, which copyFromFrame turns into a failure.
        switch (f.format)
        {
            case AV_SAMPLE_FMT_FLTP: copyPlanar<float> (f, channels, offset, count, dest, destOffset, asFloat); return true;
            case AV_SAMPLE_FMT_FLT:  copyInterleaved<float> (f, channels, offset, count, dest, destOffset, asFloat); return true;
            case AV_SAMPLE_FMT_DBLP: copyPlanar<double> (f, channels, offset, count, dest, destOffset, fromDouble); return true;
            case AV_SAMPLE_FMT_DBL:  copyInterleaved<double> (f, channels, offset, count, dest, destOffset, fromDouble); return true;
            case AV_SAMPLE_FMT_S16P: copyPlanar<int16_t> (f, channels, offset, count, dest, destOffset, fromS16); return true;
            case AV_SAMPLE_FMT_S16:  copyInterleaved<int16_t> (f, channels, offset, count, dest, destOffset, fromS16); return true;
            case AV_SAMPLE_FMT_S32P: copyPlanar<int32_t> (f, channels, offset, count, dest, destOffset, fromS32); return true;
            case AV_SAMPLE_FMT_S32:  copyInterleaved<int32_t> (f, channels, offset, count, dest, destOffset, fromS32); return true;
            case AV_SAMPLE_FMT_U8P:  copyPlanar<uint8_t> (f, channels, offset, count, dest, destOffset, fromU8); return true;
            case AV_SAMPLE_FMT_U8:   copyInterleaved<uint8_t> (f, channels, offset, count, dest, destOffset, fromU8); return true;
            default: return false;
        }
    }

    // A codec with an exact bit count per sample counts as uncompressed, and the constructor gives
    // such tracks no pre-roll.
    bool isUncompressed (AVCodecID codecId)
    {
        return av_get_exact_bits_per_sample (codecId) > 0;
    }

    /** The movie with only the track's own trak box visible; nullptr when that does not show
        the very stream the whole movie has (then the whole movie is read). */
    Ffmpeg::InputPtr openTrackAlone (const FfmpegTrackDecoder::Track& track)
    {
        // Without a valid index into trackBoxes, or without a known shape, there is nothing to
        // hide or compare against, so the whole movie is used.
        if (track.streamIndex < 0 || track.streamIndex >= (int) track.trackBoxes.size() || track.streamShape.isEmpty())
            return nullptr;
        auto others = track.trackBoxes;
        // The list keeps every other stream's trak box to hide and drops this stream's own box.
        others.erase (others.begin() + track.streamIndex);
        juce::String ignored;
        // The error text is dropped because a failure here only leads to opening the whole movie.
        auto input = Ffmpeg::openMovieInputWithout (track.file, others, ignored);
        // The lone remaining stream must have the same shape it has in the whole movie; otherwise
        // hiding the boxes changed what is seen.
        if (input == nullptr || input->nb_streams != 1 || Ffmpeg::streamShape (*input->streams[0]) != track.streamShape)
            return nullptr;
        return input;
    }
}

// With the track-only demuxer the stream is always index 0. With the whole movie it is
// track.streamIndex. Every nullptr return leaves a reason in `error`, apart from the one for
// openMovieInput, which fills it itself.
std::unique_ptr<FfmpegTrackDecoder> FfmpegTrackDecoder::open (const Track& track, juce::String& error)
{
    int stream = 0;
    auto input = openTrackAlone (track);
    if (input == nullptr)
    {
        input = Ffmpeg::openMovieInput (track.file, error);
        if (input == nullptr)
            return nullptr;
        stream = track.streamIndex;
    }

    // This guards the whole-movie case, where streamIndex comes from the caller unchecked.
    if (stream < 0 || stream >= (int) input->nb_streams)
    {
        error = "the movie has no stream " + juce::String (stream);
        return nullptr;
    }

    // Other streams are discarded so the demuxer drops their packets. feedNextPacket still skips
    // any that get through.
    for (unsigned i = 0; i < input->nb_streams; ++i)
        input->streams[i]->discard = (int) i == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    auto* parameters = input->streams[stream]->codecpar;
    auto* decoder = avcodec_find_decoder (parameters->codec_id);
    if (decoder == nullptr)
    {
        error = "no decoder for the track's codec \"" + juce::String (avcodec_get_name (parameters->codec_id)) + "\"";
        return nullptr;
    }

    Ffmpeg::CodecPtr codec (avcodec_alloc_context3 (decoder));
    // Each setup step runs only if the one before succeeded, so the check below reports the first
    // error.
    int result = avcodec_parameters_to_context (codec.get(), parameters);
    if (result >= 0)
    {
        // pkt_timebase tells the decoder what unit the packet timestamps are in.
        codec->pkt_timebase = input->streams[stream]->time_base;
        codec->thread_count = 1;
        result = avcodec_open2 (codec.get(), decoder, nullptr);
    }
    if (result < 0)
    {
        error = "the track's decoder cannot start: " + Ffmpeg::errorText (result);
        return nullptr;
    }

    return std::unique_ptr<FfmpegTrackDecoder> (new FfmpegTrackDecoder (track, std::move (input), stream, std::move (codec)));
}

// Pre-roll is 0 for uncompressed codecs and compressedPreroll for all others, so seek() starts
// that many samples early.
FfmpegTrackDecoder::FfmpegTrackDecoder (const Track& t, Ffmpeg::InputPtr in, int s, Ffmpeg::CodecPtr c)
    : track (t), input (std::move (in)), stream (s), codec (std::move (c)),
      frame (av_frame_alloc()), packet (av_packet_alloc()),
      streamTimeBase (input->streams[s]->time_base),
      prerollSamples (isUncompressed (codec->codec_id) ? 0 : compressedPreroll)
{
}

void FfmpegTrackDecoder::fail (const juce::String& why)
{
    // Readers only see a short read; the reason goes to the log.
    failed = true;
    plog ("*** decoding stream " + juce::String (track.streamIndex) + " of \"" + track.file.getFullPathName() + "\" failed: " + why);
}

// Positions 0 to numSamples inclusive are accepted; at numSamples, reads deliver nothing. For
// example, samplePos 10000 with pre-roll 4096 gives target 5904. At 48000 Hz, with a stream time
// base of 1/48000, the timestamp is also 5904.
bool FfmpegTrackDecoder::seek (juce::int64 samplePos)
{
    if (samplePos < 0 || samplePos > track.numSamples)
        return false;

    auto target = juce::jmax ((juce::int64) 0, samplePos - prerollSamples);
    auto timestamp = av_rescale_q (target, AVRational { 1, track.sampleRate }, streamTimeBase);

    // The demuxer starts at the first packet when asked for a time before it.
    auto result = av_seek_frame (input.get(), stream, target == 0 ? INT64_MIN + 1 : timestamp, AVSEEK_FLAG_BACKWARD);
    // A retry with AVSEEK_FLAG_ANY lets the seek land on a packet that is not a key frame.
    if (result < 0)
        result = av_seek_frame (input.get(), stream, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    if (result < 0)
    {
        fail ("seeking to sample " + juce::String (samplePos) + " failed: " + Ffmpeg::errorText (result));
        return false;
    }

    // Flushing keeps frames from before the seek from coming out, and expectedNextFrame starts at
    // the target for frames without timestamps.
    avcodec_flush_buffers (codec.get());
    av_frame_unref (frame.get());
    position = samplePos;
    expectedNextFrame = target;
    frameOffset = frameLength = 0;
    // Clearing `failed` lets a seek revive a decoder that had failed.
    sentEndOfStream = decoderDrained = failed = false;
    return true;
}

int FfmpegTrackDecoder::read (float* const* dest, int numSamples)
{
    // A negative request reads nothing, and reads never go past numSamples; at position 99000 of
    // 100000, asking for 4096 reads 1000.
    auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, numSamples), track.numSamples - position);
    int done = 0;

    while (done < wanted && ! failed)
    {
        if (frameOffset >= frameLength)
        {
            // When decoding ends without failure, the rest of the request may be padded with
            // silence at the end.
            if (! decodeNextFrame())
            {
                if (! failed)
                    done += fillSilenceAtEnd (dest, done, wanted - done);
                break;
            }
            continue;
        }

        auto current = frameStart + frameOffset;
        // For example, a frame at 9728 of length 1024 with position 10000 drops 272 samples, and
        // the next pass copies from 10000.
        if (current < position)   // pre-roll, priming or overlap: drop
        {
            frameOffset += (int) juce::jmin ((juce::int64) (frameLength - frameOffset), position - current);
            continue;
        }

        if (current > position)   // a hole in the timestamps: silence until the data resumes
        {
            // For example, with position 5000 and the next frame starting at 5300, 300 silent
            // samples are written, but no more than the request still needs.
            auto gap = (int) juce::jmin ((juce::int64) (wanted - done), current - position);
            for (int ch = 0; ch < track.numChannels; ++ch)
                juce::FloatVectorOperations::clear (dest[ch] + done, gap);
            done += gap;
            position += gap;
            continue;
        }

        auto count = juce::jmin (frameLength - frameOffset, wanted - done);
        if (! copyFromFrame (dest, done, count))
            break;
        frameOffset += count;
        done += count;
        position += count;
    }

    // After a failure the call returns 0, even for samples it already wrote.
    return failed ? 0 : done;
}

bool FfmpegTrackDecoder::copyFromFrame (float* const* dest, int destOffset, int count)
{
    if (convertFrame (*frame, track.numChannels, frameOffset, count, dest, destOffset))
        return true;

    fail ("unsupported sample format " + juce::String (av_get_sample_fmt_name ((AVSampleFormat) frame->format)));
    return false;
}

// Shortfalls of up to tolerableShortfall samples are padded. With numSamples 100000, data ending
// at 98000 is padded by 2000 samples, while data ending at 90000 fails.
int FfmpegTrackDecoder::fillSilenceAtEnd (float* const* dest, int destOffset, int count)
{
    if (track.numSamples - position > tolerableShortfall)
    {
        fail ("the audio data ends at sample " + juce::String (position) + " of "
              + juce::String (track.numSamples) + "; the movie is truncated or damaged");
        return 0;
    }

    for (int ch = 0; ch < track.numChannels; ++ch)
        juce::FloatVectorOperations::clear (dest[ch] + destOffset, count);
    position += count;
    return count;
}

bool FfmpegTrackDecoder::decodeNextFrame()
{
    while (! failed && ! decoderDrained)
    {
        // Frames are received until one has samples. EAGAIN feeds another packet, and EOF marks
        // the decoder drained, which ends the loop with false.
        auto result = avcodec_receive_frame (codec.get(), frame.get());
        if (result == 0)
        {
            if (frame->nb_samples <= 0)
                continue;
            // The copies write track.numChannels channels, so a frame with another channel count
            // cannot be copied.
            if (frame->ch_layout.nb_channels != track.numChannels)
            {
                fail ("the channel count changes inside the track");
                return false;
            }
            beginFrame();
            return true;
        }

        if (result == AVERROR_EOF)
            decoderDrained = true;
        else if (result != AVERROR (EAGAIN))
            fail ("decoding failed: " + Ffmpeg::errorText (result));
        else if (! feedNextPacket())
            return false;
    }
    return false;
}

void FfmpegTrackDecoder::beginFrame()
{
    // best_effort_timestamp is preferred over pts. With neither, the frame continues right after
    // the previous one. For example, timestamp 90000 in a 1/90000 time base at 48000 Hz gives
    // frameStart 48000.
    auto timestamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
    frameStart = timestamp != AV_NOPTS_VALUE
                   ? av_rescale_q (timestamp, streamTimeBase, AVRational { 1, track.sampleRate })
                   : expectedNextFrame;
    frameOffset = 0;
    frameLength = frame->nb_samples;
    expectedNextFrame = frameStart + frameLength;
}

bool FfmpegTrackDecoder::feedNextPacket()
{
    // The end of stream has already been sent, so no packet can follow.
    if (sentEndOfStream)
    {
        decoderDrained = true;
        return false;
    }

    for (;;)
    {
        auto result = av_read_frame (input.get(), packet.get());
        if (result == AVERROR_EOF)
        {
            // A null packet puts the codec into draining, and true makes decodeNextFrame go on
            // receiving the frames it still holds.
            sentEndOfStream = true;
            avcodec_send_packet (codec.get(), nullptr);
            return true;
        }
        if (result < 0)
        {
            fail ("reading the movie failed: " + Ffmpeg::errorText (result));
            return false;
        }

        if (packet->stream_index != stream)
        {
            av_packet_unref (packet.get());
            continue;
        }

        result = avcodec_send_packet (codec.get(), packet.get());
        av_packet_unref (packet.get());
        // Only send errors other than EAGAIN fail the decoder.
        if (result < 0 && result != AVERROR (EAGAIN))
        {
            fail ("the audio data is damaged: " + Ffmpeg::errorText (result));
            return false;
        }
        return true;
    }
}
