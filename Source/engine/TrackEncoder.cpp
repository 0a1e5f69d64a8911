/*
 * Turns float audio for one track into packets, in one of two ways. For 16-bit PCM, each encode
 * call yields a single interleaved little-endian packet. For AAC, create opens an FFmpeg encoder
 * with a full-range channel layout at 128 kbit/s per channel. encode queues samples in an audio
 * FIFO and sends only whole frames; finish sends the last partial frame and then flushes the
 * encoder. Both paths stamp timestamps from the running samplesIn count, and every packet is
 * appended to the caller's list.
 */
#include "TrackEncoder.h"

namespace
{
    constexpr int aacBitRatePerChannel = 128000;

    Ffmpeg::PacketPtr newPacket() { return Ffmpeg::PacketPtr (av_packet_alloc()); }

    int16_t toPcm16 (float sample)
    {
        // Full scale maps to 32768: 0.5 becomes 16384, and 1.0 becomes 32768, which is clipped to
        // 32767.
        auto scaled = (int) std::lrint (sample * 32768.0f);
        return (int16_t) juce::jlimit (-32768, 32767, scaled);
    }

    /** A layout of full-range channels only. The default layouts of 3, 6, 7 and 8 channels
        hold an LFE channel, which the AAC encoder cuts to the lowest bands: a stem's third
        or fourth channel would lose everything above a hundred hertz or so. The encoder has
        no use for a layout without positions, so each count gets a named one without LFE. */
    AVChannelLayout fullRangeLayout (int numChannels)
    {
        static constexpr uint64_t masks[] { AV_CH_LAYOUT_MONO, AV_CH_LAYOUT_STEREO, AV_CH_LAYOUT_SURROUND, AV_CH_LAYOUT_4POINT0,
                                            AV_CH_LAYOUT_5POINT0, AV_CH_LAYOUT_6POINT0, AV_CH_LAYOUT_7POINT0, AV_CH_LAYOUT_OCTAGONAL };
        jassert (numChannels >= 1 && numChannels <= (int) std::size (masks));
        AVChannelLayout layout {};
        // The table is indexed by count minus one: 3 channels take AV_CH_LAYOUT_SURROUND, 8 take
        // AV_CH_LAYOUT_OCTAGONAL.
        av_channel_layout_from_mask (&layout, masks[numChannels - 1]);
        return layout;
    }
}

TrackEncoder::TrackEncoder (SongCodec kind, int channels, int rate)
    : codecKind (kind), numChannels (channels), sampleRate (rate)
{
}

TrackEncoder::~TrackEncoder() = default;

std::unique_ptr<TrackEncoder> TrackEncoder::create (SongCodec codec, int numChannels, int sampleRate, juce::String& error)
{
    // The 1..8 range matches the eight layouts fullRangeLayout can give.
    if (numChannels < 1 || numChannels > 8 || sampleRate <= 0)
    {
        error = "cannot encode " + juce::String (numChannels) + " channels at " + juce::String (sampleRate) + " Hz";
        return nullptr;
    }

    std::unique_ptr<TrackEncoder> encoder (new TrackEncoder (codec, numChannels, sampleRate));
    // PCM needs no FFmpeg context; only AAC is opened here.
    if (codec == SongCodec::aac && ! encoder->openAac (error))
        return nullptr;
    return encoder;
}

bool TrackEncoder::openAac (juce::String& error)
{
    auto* codec = avcodec_find_encoder_by_name ("aac");
    if (codec == nullptr)
    {
        error = "this FFmpeg has no AAC encoder";
        return false;
    }

    aac.reset (avcodec_alloc_context3 (codec));
    aac->sample_fmt = AV_SAMPLE_FMT_FLTP;
    aac->sample_rate = sampleRate;
    aac->ch_layout = fullRangeLayout (numChannels);
    // A stereo track gets 256000 bit/s.
    aac->bit_rate = (int64_t) aacBitRatePerChannel * numChannels;
    aac->time_base = getTimeBase();
    aac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;   // the movie keeps the decoder config in the track header

    AVDictionary* options = nullptr;
    for (auto& [key, value] : aacEncoderOptions())
        av_dict_set (&options, key, value, 0);
    // avcodec_open2 takes the options it recognises out of the dictionary; whatever is left is
    // freed just after.
    auto result = avcodec_open2 (aac.get(), codec, &options);
    av_dict_free (&options);
    if (result < 0)
    {
        error = "the AAC encoder cannot start: " + Ffmpeg::errorText (result);
        return false;
    }

    // The FIFO starts with room for four frames; av_audio_fifo_write grows it when a larger block
    // arrives.
    fifo.reset (av_audio_fifo_alloc (AV_SAMPLE_FMT_FLTP, numChannels, aac->frame_size * 4));
    frame.reset (av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->nb_samples = aac->frame_size;
    frame->sample_rate = sampleRate;
    av_channel_layout_copy (&frame->ch_layout, &aac->ch_layout);
    if (fifo == nullptr || av_frame_get_buffer (frame.get(), 0) < 0)
    {
        error = "out of memory for the AAC encoder";
        return false;
    }
    return true;
}

bool TrackEncoder::describeStream (AVStream& stream) const
{
    stream.time_base = getTimeBase();

    if (codecKind == SongCodec::aac)
        return avcodec_parameters_from_context (stream.codecpar, aac.get()) >= 0;

    auto& p = *stream.codecpar;
    p.codec_type = AVMEDIA_TYPE_AUDIO;
    p.codec_id = AV_CODEC_ID_PCM_S16LE;
    p.format = AV_SAMPLE_FMT_S16;
    // The layout already in the parameters is released before it is replaced.
    av_channel_layout_uninit (&p.ch_layout);
    p.ch_layout = fullRangeLayout (numChannels);
    p.sample_rate = sampleRate;
    p.bits_per_coded_sample = 16;
    // Each sample takes 2 bytes per channel, so stereo frames are 4 bytes; at 44100 Hz the stereo
    // bit rate is 1411200.
    p.block_align = 2 * numChannels;
    p.bit_rate = (int64_t) sampleRate * 16 * numChannels;
    return true;
}

bool TrackEncoder::encode (const float* const* samples, int numSamples, Packets& out, juce::String& error)
{
    if (numSamples <= 0)
        return true;

    if (codecKind == SongCodec::pcm16)
        return encodePcm (samples, numSamples, out, error);

    // The FIFO is planar float, so samples must hold one array per channel, numChannels in all.
    if (av_audio_fifo_write (fifo.get(), (void**) const_cast<float**> (samples), numSamples) < numSamples)
    {
        error = "out of memory while encoding";
        return false;
    }
    return encodeBufferedFrames (false, out, error);
}

bool TrackEncoder::finish (Packets& out, juce::String& error)
{
    if (codecKind == SongCodec::pcm16)
        return true;

    // The leftover partial frame goes out first; the null frame then makes the encoder emit its
    // delayed packets.
    return encodeBufferedFrames (true, out, error) && sendFrame (nullptr, out, error);
}

bool TrackEncoder::encodePcm (const float* const* samples, int numSamples, Packets& out, juce::String& error)
{
    auto packet = newPacket();
    if (packet == nullptr || av_new_packet (packet.get(), numSamples * numChannels * 2) < 0)
    {
        error = "out of memory while encoding";
        return false;
    }

    auto* bytes = packet->data;
    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto value = (uint16_t) toPcm16 (samples[ch][i]);
            *bytes++ = (uint8_t) (value & 0xff);
            *bytes++ = (uint8_t) (value >> 8);
        }
    }

    // Timestamps count samples from the start: a second 1024-sample call gets pts 1024.
    packet->pts = packet->dts = samplesIn;
    packet->duration = numSamples;
    packet->flags |= AV_PKT_FLAG_KEY;
    samplesIn += numSamples;
    out.push_back (std::move (packet));
    return true;
}

bool TrackEncoder::encodeBufferedFrames (bool includePartialFrame, Packets& out, juce::String& error)
{
    for (;;)
    {
        auto available = av_audio_fifo_size (fifo.get());
        auto count = juce::jmin (available, aac->frame_size);
        // Stops when the FIFO is empty, or when it holds less than a frame and no partial frame is
        // wanted.
        if (count == 0 || (count < aac->frame_size && ! includePartialFrame))
            return true;

        // The frame's buffer may still be held by the encoder from the last send, so it is made
        // writable before it is refilled.
        if (av_frame_make_writable (frame.get()) < 0)
        {
            error = "out of memory while encoding";
            return false;
        }
        // Only the final flush can set fewer samples than frame_size here.
        frame->nb_samples = count;
        av_audio_fifo_read (fifo.get(), (void**) frame->data, count);
        frame->pts = samplesIn;
        samplesIn += count;

        if (! sendFrame (frame.get(), out, error))
            return false;
    }
}

bool TrackEncoder::sendFrame (AVFrame* frameOrNull, Packets& out, juce::String& error)
{
    auto result = avcodec_send_frame (aac.get(), frameOrNull);
    if (result < 0)
    {
        error = "AAC encoding failed: " + Ffmpeg::errorText (result);
        return false;
    }

    for (;;)
    {
        auto packet = newPacket();
        result = avcodec_receive_packet (aac.get(), packet.get());
        // EAGAIN means the encoder wants more input, and EOF follows the flush; both end the drain
        // without error.
        if (result == AVERROR (EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
        {
            error = "AAC encoding failed: " + Ffmpeg::errorText (result);
            return false;
        }
        out.push_back (std::move (packet));
    }
}
