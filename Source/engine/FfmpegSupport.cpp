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
        std::call_once (once, [] { av_log_set_level (AV_LOG_QUIET); });
    }

    InputPtr openMovieInput (const juce::File& file, juce::String& error)
    {
        silenceLibraryLog();

        if (! file.existsAsFile())
        {
            error = "\"" + file.getFullPathName() + "\" does not exist";
            return nullptr;
        }

        AVDictionary* options = nullptr;
        av_dict_set (&options, "protocol_whitelist", "file", 0);

        AVFormatContext* context = nullptr;
        auto url = "file:" + file.getFullPathName();
        auto result = avformat_open_input (&context, url.toRawUTF8(), av_find_input_format ("mov"), &options);
        av_dict_free (&options);

        if (result < 0)
        {
            error = "\"" + file.getFullPathName() + "\" is not a readable movie: " + errorText (result);
            return nullptr;
        }

        return InputPtr (context);
    }
}
