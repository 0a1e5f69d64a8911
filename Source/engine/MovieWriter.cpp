/*
 * Wraps an FFmpeg QuickTime output context that must be driven in order: create allocates the
 * muxer and opens the file, addTrack adds each stream, start writes the header with the movie time
 * scale set to the sample rate, write sends packets, and finish writes the trailer and closes.
 * close frees the context once and is also run by the destructor, so a writer dropped at any step
 * releases its file and context.
 */
#include "MovieWriter.h"
#include "TrackEncoder.h"
#include "TrackName.h"

MovieWriter::MovieWriter (AVFormatContext* c, int rate) : context (c), sampleRate (rate) {}

MovieWriter::~MovieWriter()
{
    close();
}

void MovieWriter::close()
{
    if (context == nullptr)
        return;
    avio_closep (&context->pb);
    avformat_free_context (context);
    context = nullptr;
}

std::unique_ptr<MovieWriter> MovieWriter::create (const juce::File& file, int sampleRate, juce::String& error)
{
    Ffmpeg::silenceLibraryLog();

    AVFormatContext* context = nullptr;
    auto result = avformat_alloc_output_context2 (&context, nullptr, "mov", nullptr);
    if (result < 0)
    {
        error = "the movie writer is not available: " + Ffmpeg::errorText (result);
        return nullptr;
    }
    // Wrapped before the file is opened so that a failed open still frees the context through the
    // destructor.
    std::unique_ptr<MovieWriter> writer (new MovieWriter (context, sampleRate));

    AVDictionary* options = nullptr;
    // Only the file protocol is allowed, and the path gets a file: prefix, so it is opened as a
    // local file and not as another protocol.
    av_dict_set (&options, "protocol_whitelist", "file", 0);
    auto url = "file:" + file.getFullPathName();
    result = avio_open2 (&context->pb, url.toRawUTF8(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free (&options);
    if (result < 0)
    {
        error = "\"" + file.getFullPathName() + "\" cannot be written: " + Ffmpeg::errorText (result);
        return nullptr;
    }
    return writer;
}

int MovieWriter::addTrack (const TrackEncoder& encoder, const juce::String& name, juce::String& error)
{
    auto* stream = avformat_new_stream (context, nullptr);
    if (stream == nullptr || ! encoder.describeStream (*stream))
    {
        error = "cannot add a track to the movie";
        return -1;
    }

    // The muxer enables only the first track of a kind and groups the rest as
    // alternates unless every track is marked default.
    stream->disposition = AV_DISPOSITION_DEFAULT;

    auto storedName = TrackName::limited (name);
    av_dict_set (&stream->metadata, "title", storedName.toRawUTF8(), 0);
    av_dict_set (&stream->metadata, "handler_name", storedName.toRawUTF8(), 0);
    return stream->index;
}

bool MovieWriter::start (juce::String& error)
{
    AVDictionary* options = nullptr;
    av_dict_set_int (&options, "movie_timescale", sampleRate, 0);
    auto result = avformat_write_header (context, &options);
    av_dict_free (&options);
    if (result < 0)
    {
        error = "writing the movie header failed: " + Ffmpeg::errorText (result);
        return false;
    }
    return true;
}

bool MovieWriter::write (AVPacket& packet, int streamIndex, AVRational timeBase, juce::String& error)
{
    packet.stream_index = streamIndex;
    // Packets arrive in the encoder's time base, while the stream's time base is whatever the
    // muxer settled on at start, so each packet is rescaled.
    av_packet_rescale_ts (&packet, timeBase, context->streams[streamIndex]->time_base);
    auto result = av_write_frame (context, &packet);
    if (result < 0)
    {
        error = "writing the movie failed: " + Ffmpeg::errorText (result);
        return false;
    }
    return true;
}

bool MovieWriter::finish (juce::String& error)
{
    auto result = av_write_trailer (context);
    // The output is closed only after a successful trailer; close then frees the context either
    // way, and the first error is the one reported.
    if (result >= 0)
        result = avio_closep (&context->pb);
    close();
    if (result < 0)
    {
        error = "finishing the movie failed: " + Ffmpeg::errorText (result);
        return false;
    }
    return true;
}
