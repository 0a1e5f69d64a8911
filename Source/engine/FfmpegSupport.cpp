/*
 * Opens movie files through FFmpeg with only the QuickTime demuxer and the file protocol,
 * optionally through a custom reader that hides chosen boxes. openMovieInputWithout wraps a
 * FileInputStream in MaskedFile, gives it to an AVIOContext with readMasked and seekMasked as
 * callbacks, then shares openWithMovieDemuxer with the plain path. The reader is owned through the
 * AVIOContext's opaque pointer from then on; freeMaskedInput releases it with the buffer and
 * context, either after a failed open or from InputDeleter after avformat_close_input.
 */
#include "FfmpegSupport.h"
#include <mutex>

namespace Ffmpeg
{
    juce::String errorText (int errorCode)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] {};
        av_strerror (errorCode, text, sizeof (text));
        return juce::String (text);
    }

    void silenceLibraryLog()
    {
        static std::once_flag once;
        // call_once sets the level once even when first calls race; later calls do nothing.
        std::call_once (once, [] { av_log_set_level (AV_LOG_QUIET); });
    }

    namespace
    {
        constexpr int ioBufferSize = 32768;

        /** The file as the demuxer reads it, with the type of some boxes turned to "free". */
        struct MaskedFile
        {
            explicit MaskedFile (const juce::File& file) : stream (file) {}

            int read (uint8_t* buffer, int size)
            {
                // The position before the read maps file offsets to buffer indices.
                const auto from = stream.getPosition();
                const int got = stream.read (buffer, size);
                // Zero bytes or a stream error are both reported as end of file.
                if (got <= 0)
                    return AVERROR_EOF;
                // Bytes 4 to 7 of an ISO box are its type; each such byte inside this read is
                // replaced by the matching letter, byte by byte, so a type split across two reads
                // is still masked. A box at 1000 read from 1002 masks buffer[2] to buffer[5].
                for (auto boxStart : hiddenBoxes)
                    for (juce::int64 at = boxStart + 4; at < boxStart + 8; ++at)
                        if (at >= from && at < from + got)
                            buffer[at - from] = (uint8_t) "free"[at - boxStart - 4];
                return got;
            }

            int64_t seek (int64_t offset, int whence)
            {
                // AVSEEK_FORCE is only a hint; stripping it lets whence compare against the plain
                // values.
                whence &= ~AVSEEK_FORCE;
                // AVSEEK_SIZE asks for the file size without moving.
                if (whence == AVSEEK_SIZE)
                    return stream.getTotalLength();
                if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
                    return AVERROR (EINVAL);
                const auto base = whence == SEEK_CUR ? stream.getPosition() : whence == SEEK_END ? stream.getTotalLength() : 0;
                // The new position is returned, or EIO when setPosition fails.
                return stream.setPosition (base + offset) ? stream.getPosition() : AVERROR (EIO);
            }

            juce::FileInputStream stream;
            std::vector<juce::int64> hiddenBoxes;
        };

        int readMasked (void* opaque, uint8_t* buffer, int size)            { return static_cast<MaskedFile*> (opaque)->read (buffer, size); }
        int64_t seekMasked (void* opaque, int64_t offset, int whence)       { return static_cast<MaskedFile*> (opaque)->seek (offset, whence); }

        void freeMaskedInput (AVIOContext* io)
        {
            if (io == nullptr)
                return;
            // The reader goes first, then the buffer through io->buffer, since FFmpeg may have
            // replaced the one it was given, then the context.
            delete static_cast<MaskedFile*> (io->opaque);
            av_freep (&io->buffer);
            avio_context_free (&io);
        }

        /** Opens with the QuickTime demuxer only; a custom reader in `context` is used, else the plain file protocol. */
        InputPtr openWithMovieDemuxer (const juce::File& file, AVFormatContext* context, juce::String& error)
        {
            AVDictionary* options = nullptr;
            // The whitelist keeps the demuxer from opening anything but local files.
            av_dict_set (&options, "protocol_whitelist", "file", 0);

            auto url = "file:" + file.getFullPathName();
            // The reader is taken before the call because a failed avformat_open_input frees the
            // context, leaving pb unreachable.
            auto* io = context != nullptr ? context->pb : nullptr;
            // Forcing the mov demuxer skips format probing.
            auto result = avformat_open_input (&context, url.toRawUTF8(), av_find_input_format ("mov"), &options);
            av_dict_free (&options);

            if (result < 0)
            {
                freeMaskedInput (io);   // the framework frees the context, never a reader it was given
                error = "\"" + file.getFullPathName() + "\" is not a readable movie: " + errorText (result);
                return nullptr;
            }
            return InputPtr (context);
        }

        bool checkExists (const juce::File& file, juce::String& error)
        {
            if (file.existsAsFile())
                return true;
            error = "\"" + file.getFullPathName() + "\" does not exist";
            return false;
        }
    }

    void InputDeleter::operator() (AVFormatContext* context) const
    {
        // Only a custom reader is freed here; with the file protocol avformat_close_input closes
        // its own IO.
        auto* customIo = (context->flags & AVFMT_FLAG_CUSTOM_IO) != 0 ? context->pb : nullptr;
        avformat_close_input (&context);
        freeMaskedInput (customIo);
    }

    InputPtr openMovieInput (const juce::File& file, juce::String& error)
    {
        silenceLibraryLog();
        return checkExists (file, error) ? openWithMovieDemuxer (file, nullptr, error) : nullptr;
    }

    InputPtr openMovieInputWithout (const juce::File& file, const std::vector<juce::int64>& hiddenTrackBoxes, juce::String& error)
    {
        silenceLibraryLog();
        if (! checkExists (file, error))
            return nullptr;

        auto masked = std::make_unique<MaskedFile> (file);
        // Checked before any FFmpeg object is made, so the error names the actual cause.
        if (masked->stream.failedToOpen())
        {
            error = "\"" + file.getFullPathName() + "\" cannot be opened";
            return nullptr;
        }
        masked->hiddenBoxes = hiddenTrackBoxes;

        auto* context = avformat_alloc_context();
        auto* buffer = static_cast<uint8_t*> (av_malloc (ioBufferSize));
        // The AVIOContext is made only when both allocations succeeded; on failure each is freed,
        // either of them possibly null.
        auto* io = context != nullptr && buffer != nullptr
                     ? avio_alloc_context (buffer, ioBufferSize, 0, masked.get(), readMasked, nullptr, seekMasked) : nullptr;
        if (io == nullptr)
        {
            av_free (buffer);
            avformat_free_context (context);
            error = "out of memory opening \"" + file.getFullPathName() + "\"";
            return nullptr;
        }
        // From here on freeMaskedInput frees the reader through io->opaque on every path.
        masked.release();   // the reader owns it from here
        context->pb = io;
        return openWithMovieDemuxer (file, context, error);
    }

    juce::String streamShape (const AVStream& stream)
    {
        const auto& p = *stream.codecpar;
        // Two opens of one stream give equal text when codec, format, rate, channels, frame size,
        // time base, start, duration, frame count, padding and extradata size all agree.
        return juce::StringArray { juce::String (stream.id), avcodec_get_name (p.codec_id), juce::String (p.format), juce::String (p.sample_rate),
                                   juce::String (p.ch_layout.nb_channels), juce::String (p.frame_size),
                                   juce::String (stream.time_base.num) + "/" + juce::String (stream.time_base.den),
                                   juce::String (stream.start_time), juce::String (stream.duration), juce::String (stream.nb_frames),
                                   juce::String (p.initial_padding), juce::String (p.extradata_size) }.joinIntoString (" ");
    }
}
