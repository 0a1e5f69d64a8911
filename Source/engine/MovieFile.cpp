/*
 * Opens a song movie in two passes. MovieBoxReader first reads the moov boxes for names,
 * durations, the time scale and trak offsets. FFmpeg's demuxer then lists the streams, and each
 * audio stream becomes a 1-based sound track once its format, codec, shared sample rate and timing
 * pass the checks. For each track, the stream index and shape are kept, along with the trak
 * offsets when boxes and streams match one for one. createDecoder uses these to open a separate
 * FfmpegTrackDecoder on every call, and readRange decodes through one such fresh decoder.
 */
#include "MovieFile.h"
#include "FfmpegTrackDecoder.h"
#include "MovieBoxReader.h"
#include "MovieTiming.h"
#include "TrackName.h"
#include "base/PlayerLog.h"

namespace
{
    juce::String describe (const juce::File& file)
    {
        return "\"" + file.getFullPathName() + "\"";
    }

    // Names are tried in order: the udta name (even an empty one, if present), then a non-empty
    // hdlr name, then FFmpeg's handler_name metadata, and otherwise an empty name.
    juce::String trackName (const MovieBoxInfo::Track* boxTrack, const AVStream& stream)
    {
        if (boxTrack != nullptr && boxTrack->hasUserDataName)
            return boxTrack->userDataName;
        if (boxTrack != nullptr && boxTrack->handlerName.isNotEmpty())
            return boxTrack->handlerName;
        if (auto* entry = av_dict_get (stream.metadata, "handler_name", nullptr, 0))
            return juce::String::fromUTF8 (entry->value);
        return {};
    }

    /** The track's declared length: its header duration in the movie's time scale, or
        failing that the demuxer's stream duration. */
    juce::int64 declaredSamples (const MovieBoxInfo& boxes, const MovieBoxInfo::Track* boxTrack,
                                 const AVStream& stream, int sampleRate)
    {
        // The bound on duration keeps duration times sampleRate within int64. For example, a
        // duration of 96000 at a time scale of 48000 and a 44100 Hz rate gives 88200 samples.
        if (boxTrack != nullptr && boxes.movieTimeScale > 0 && boxTrack->duration > 0
            && boxTrack->duration < (juce::uint64) std::numeric_limits<juce::int64>::max() / (juce::uint64) sampleRate)
            return av_rescale ((juce::int64) boxTrack->duration, sampleRate, boxes.movieTimeScale);

        return MovieTiming::mediaSamples (stream, sampleRate);
    }

    /** Where each stream's trak box starts, when the boxes read are the demuxer's streams one for one; else empty. */
    std::vector<juce::int64> trackBoxesOfStreams (const MovieBoxInfo& boxes, const AVFormatContext& input)
    {
        // Boxes and streams are paired by position. Any difference in count, a mismatched id or an
        // unknown offset gives an empty result, and the decoders then work without trak offsets.
        if (boxes.tracks.size() != input.nb_streams)
            return {};
        std::vector<juce::int64> offsets;
        for (unsigned i = 0; i < input.nb_streams; ++i)
        {
            if ((int) boxes.tracks[i].trackId != input.streams[i]->id || boxes.tracks[i].boxOffset < 0)
                return {};
            offsets.push_back (boxes.tracks[i].boxOffset);
        }
        return offsets;
    }
}


MovieFile::MovieFile (const juce::File& f, MovieInfo i, std::vector<TrackLocation> l, std::vector<juce::int64> boxes)
    : file (f), info (std::move (i)), locations (std::move (l)), trackBoxes (std::move (boxes))
{
}

MovieFile::~MovieFile() = default;

std::unique_ptr<MovieFile> MovieFile::open (const juce::File& file, juce::String& error)
{
    // Every failure message starts with the quoted path of the file.
    auto fail = [&] (const juce::String& why) -> std::unique_ptr<MovieFile>
    {
        error = describe (file) + " " + why;
        return nullptr;
    };

    if (! file.existsAsFile())
        return fail ("does not exist");

    MovieBoxInfo boxes;
    juce::String boxError;
    // A file without a complete moov box is turned down before FFmpeg opens it.
    if (! MovieBoxReader::read (file, boxes, boxError))
        return fail ("is not a readable movie: " + boxError);

    // The error here comes straight from Ffmpeg::openMovieInput, without the quoted path added by
    // fail.
    auto input = Ffmpeg::openMovieInput (file, error);
    if (input == nullptr)
        return nullptr;

    MovieInfo info;
    std::vector<TrackLocation> locations;

    for (unsigned i = 0; i < input->nb_streams; ++i)
    {
        auto& stream = *input->streams[i];
        auto& parameters = *stream.codecpar;
        if (parameters.codec_type != AVMEDIA_TYPE_AUDIO)
            continue;

        // Numbers count sound tracks only. For example, video in stream 0 and audio in stream 1
        // gives sound track "1".
        auto trackNumber = juce::String ((int) info.tracks.size() + 1);
        auto channels = parameters.ch_layout.nb_channels;
        auto sampleRate = parameters.sample_rate;

        if (channels <= 0 || channels > 64 || sampleRate <= 0)
            return fail ("has a sound track (" + trackNumber + ") without a usable audio format");
        if (avcodec_find_decoder (parameters.codec_id) == nullptr)
            return fail ("has a sound track (" + trackNumber + ") in an unsupported codec \""
                         + juce::String (avcodec_get_name (parameters.codec_id)) + "\"");
        // The first sound track sets the rate, and every later sound track must match it.
        if (info.sampleRate > 0 && sampleRate != (int) info.sampleRate)
            return fail ("mixes sound tracks of different sample rates");

        info.sampleRate = sampleRate;

        // The tkhd entry is found by the FFmpeg stream id and may be null, in which case FFmpeg's
        // metadata supplies the name and length.
        auto* boxTrack = boxes.findTrack ((juce::uint32) stream.id);
        MovieTrackInfo track;
        track.index = (int) info.tracks.size() + 1;
        track.name = TrackName::limited (trackName (boxTrack, stream));
        track.numChannels = channels;
        track.numSamples = declaredSamples (boxes, boxTrack, stream, sampleRate);

        const auto timingFault = MovieTiming::check (stream, sampleRate, track.numSamples);
        if (timingFault.isNotEmpty())
            return fail ("is damaged: sound track " + trackNumber + " cannot be played because " + timingFault);

        // The movie's duration is that of its longest sound track.
        info.durationSamples = juce::jmax (info.durationSamples, track.numSamples);
        info.tracks.push_back (track);
        // Entries are pushed together with info.tracks, so both vectors share the same 1-based
        // track order.
        locations.push_back ({ (int) i, Ffmpeg::streamShape (stream) });
    }

    if (info.tracks.empty())
        return fail ("has no audio track");

    // The time scale falls back to the sample rate when mvhd is missing, holds 0, or exceeds the
    // int range.
    info.timeScale = boxes.movieTimeScale > 0 && boxes.movieTimeScale <= (juce::uint32) std::numeric_limits<int>::max()
                       ? (int) boxes.movieTimeScale : (int) info.sampleRate;
    info.durationSeconds = (double) info.durationSamples / info.sampleRate;

    return std::unique_ptr<MovieFile> (new MovieFile (file, std::move (info), std::move (locations),
                                                      trackBoxesOfStreams (boxes, *input)));
}

const MovieInfo& MovieFile::getInfo() const { return info; }

const juce::File& MovieFile::getFile() const { return file; }

std::unique_ptr<TrackDecoder> MovieFile::createDecoder (int index) const
{
    if (index < 1 || index > (int) info.tracks.size())
        return nullptr;

    auto& trackInfo = info.tracks[(size_t) index - 1];
    auto& location = locations[(size_t) index - 1];
    // Each call opens a new demuxer and decoder. A failure is logged and gives nullptr.
    FfmpegTrackDecoder::Track track { file, location.streamIndex, trackInfo.numChannels, trackInfo.numSamples,
                                      (int) info.sampleRate, trackBoxes, location.streamShape };
    juce::String error;
    auto decoder = FfmpegTrackDecoder::open (track, error);
    if (decoder == nullptr)
        plog ("MovieFile: cannot decode track " + juce::String (index) + " of " + describe (file) + ": " + error);
    return decoder;
}

bool MovieFile::readRange (int index, juce::int64 start, int numSamples, juce::AudioBuffer<float>& dest) const
{
    // The range must lie inside the declared length. For example, in a 1000-sample track, start
    // 990 with 20 samples is refused before any decoding.
    if (index < 1 || index > (int) info.tracks.size() || start < 0 || numSamples < 0
        || start + numSamples > info.tracks[(size_t) index - 1].numSamples)
        return false;

    auto decoder = createDecoder (index);
    if (decoder == nullptr || ! decoder->seek (start))
        return false;

    // dest takes the decoder's channel count, and its earlier contents are not kept.
    dest.setSize (decoder->getNumChannels(), numSamples, false, false, false);
    std::vector<float*> pointers ((size_t) dest.getNumChannels());
    int done = 0;
    // A read may return fewer samples than asked, so the loop repeats. A read of 0 or less fails
    // and leaves dest partly filled.
    while (done < numSamples)
    {
        for (int ch = 0; ch < dest.getNumChannels(); ++ch)
            pointers[(size_t) ch] = dest.getWritePointer (ch, done);

        auto got = decoder->read (pointers.data(), numSamples - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}
