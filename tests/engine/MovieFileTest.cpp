/*
 * Tests MovieFile on songs that SongBuilder writes from two generated WAV stems, once for each
 * codec. The tests decode whole tracks, decode ranges after seeks, and decode tracks through
 * demuxer views that hide the other track's box; all of these must agree sample for sample. They
 * also check that bad requests, bad files and damaged audio data fail rather than crash or hang.
 */
#include "StemFixtures.h"
#include "engine/FfmpegTrackDecoder.h"
#include "engine/MovieBoxReader.h"
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    constexpr double rate = 44100.0;

    /** One song per codec, built once for the seek tests. */
    class SongMovie
    {
    public:
        // Builds a two-track song in its own temporary folder. If the build or the open fails,
        // movie stays null, which each test checks before it uses the song.
        explicit SongMovie (SongCodec codec)
        {
            std::vector<SongBuilder::TrackInput> inputs;
            for (int i = 0; i < 2; ++i)
            {
                auto wav = folder.child ("stem" + juce::String (i) + ".wav");
                // Stem 0 is stereo, 60000 samples at 300 Hz; stem 1 is mono, 65000 samples at 500
                // Hz. The different lengths and channel counts show any mix-up between the tracks.
                writeWav (wav, sines (2 - i, 60000 + 5000 * i, rate, 300 + 200 * i));
                juce::String error;
                inputs.push_back ({ WavFileReader::open (wav, error), "stem " + juce::String (i + 1) });
            }
            SongBuilder::Options options;
            options.codec = codec;
            juce::String error;
            auto file = folder.child ("song.qzm");
            if (SongBuilder::build (std::move (inputs), file, options, error))
                movie = MovieFile::open (file, error);
        }

        // folder is declared before movie, so the movie is destroyed first and is closed before
        // its folder is deleted.
        TempFolder folder;
        std::unique_ptr<MovieFile> movie;
    };

    // Writes raw bytes to a file in the folder and returns that file; the tests use it for empty,
    // text and truncated files.
    juce::File writeBytes (const TempFolder& folder, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.child (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }
}

// gtest uses this to print the codec parameter in failure messages.
void PrintTo (SongCodec codec, std::ostream* out)
{
    *out << (codec == SongCodec::aac ? "AAC" : "16-bit PCM");
}

class MovieSeek : public ::testing::TestWithParam<SongCodec> {};

TEST_P (MovieSeek, ARangeDecodedAfterASeekEqualsTheSameRangeOfAContinuousDecode)
{
    SongMovie song (GetParam());
    ASSERT_NE (song.movie, nullptr);

    for (int track = 1; track <= 2; ++track)
    {
        auto whole = decodeTrack (*song.movie, track);
        // Track numbers start at 1 but the info list starts at 0.
        auto length = (int) song.movie->getInfo().tracks[(size_t) track - 1].numSamples;
        ASSERT_EQ (whole.getNumSamples(), length);

        // Starts on both sides of multiples of 1024 (the AAC frame length) test seeks into and
        // across frame edges. The last two starts test ranges that end exactly at the track end,
        // one of them a single sample long.
        for (int start : { 0, 1, 1023, 1024, 1025, 2047, 2048, 4096, 5000, 33333, length - 1500, length - 1 })
        {
            // The count is capped at what is left of the track; for example, a start of length - 1
            // reads 1 sample.
            auto count = juce::jmin (1500, length - start);
            juce::AudioBuffer<float> range;
            ASSERT_TRUE (song.movie->readRange (track, start, count, range)) << "start " << start;
            ASSERT_EQ (range.getNumSamples(), count);
            EXPECT_EQ (maxDifference (range, [&] {
                juce::AudioBuffer<float> expected (whole.getNumChannels(), count);
                for (int ch = 0; ch < whole.getNumChannels(); ++ch)
                    expected.copyFrom (ch, 0, whole, ch, start, count);
                // The comparison demands equality to the bit: a seek must not shift or change any
                // sample.
                return expected; }()), 0.0f) << "track " << track << " start " << start;
        }
    }
}

TEST_P (MovieSeek, ADecoderSeeksBackAndForthAndStopsAtTheTrackEnd)
{
    SongMovie song (GetParam());
    ASSERT_NE (song.movie, nullptr);
    auto whole = decodeTrack (*song.movie, 1);
    auto decoder = song.movie->createDecoder (1);
    ASSERT_NE (decoder, nullptr);

    juce::AudioBuffer<float> block (2, 700);
    // The starts jump backwards and forwards, so each seek must reset the decoder whatever it read
    // before.
    for (int start : { 40000, 100, 59000, 0, 20000 })
    {
        ASSERT_TRUE (decoder->seek (start));
        auto got = decoder->read (block.getArrayOfWritePointers(), 700);
        // Track 1 has 60000 samples; the jmin caps reads that would run past its end. Every start
        // here still leaves at least 700 samples, for example 1000 after 59000.
        ASSERT_EQ (got, juce::jmin (700, 60000 - start));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < got; ++i)
                ASSERT_EQ (block.getSample (ch, i), whole.getSample (ch, start + i)) << start;
    }

    // A seek to the end itself is allowed and then reads nothing; a seek past the end or before
    // the start is refused.
    ASSERT_TRUE (decoder->seek (60000));
    EXPECT_EQ (decoder->read (block.getArrayOfWritePointers(), 700), 0);
    EXPECT_FALSE (decoder->seek (60001));
    EXPECT_FALSE (decoder->seek (-1));
}

// A track's decoder reads the movie with the other tracks hidden from the demuxer. It must decode
// its own track exactly as a decoder over the whole movie does, and a view that shows another
// stream than the one wanted is noticed and the whole movie read instead.
TEST_P (MovieSeek, EachTrackDecodesAloneExactlyAsInTheWholeMovie)
{
    SongMovie song (GetParam());
    ASSERT_NE (song.movie, nullptr);
    const auto file = song.movie->getFile();
    MovieBoxInfo boxes;
    juce::String error;
    ASSERT_TRUE (MovieBoxReader::read (file, boxes, error)) << error;
    ASSERT_EQ (boxes.tracks.size(), 2u);
    // whole is the movie opened with every stream visible; its streams are the reference for each
    // track's stream shape.
    auto whole = Ffmpeg::openMovieInput (file, error);
    ASSERT_NE (whole, nullptr) << error;

    for (size_t wanted : { 0u, 1u })
    {
        const auto& own = boxes.tracks[wanted];
        const auto& other = boxes.tracks[1 - wanted];
        // With the other track's box hidden, the demuxer must see exactly one stream, carrying the
        // wanted track's id and the same shape as in the whole movie.
        auto alone = Ffmpeg::openMovieInputWithout (file, { other.boxOffset }, error);
        ASSERT_NE (alone, nullptr) << error;
        ASSERT_EQ (alone->nb_streams, 1u);
        EXPECT_EQ ((juce::uint32) alone->streams[0]->id, own.trackId);
        EXPECT_EQ (Ffmpeg::streamShape (*alone->streams[0]), Ffmpeg::streamShape (*whole->streams[wanted]));

        const auto& info = song.movie->getInfo().tracks[wanted];
        // The reference decoder reads stream wanted of the whole movie; its two trailing fields
        // are left empty.
        const FfmpegTrackDecoder::Track everything { file, (int) wanted, info.numChannels, info.numSamples, 44100, {}, {} };
        auto reference = FfmpegTrackDecoder::open (everything, error);
        ASSERT_NE (reference, nullptr) << error;
        const auto expected = decodeAll (*reference);
        ASSERT_EQ (expected.getNumSamples(), info.numSamples);

        auto ownDecoder = song.movie->createDecoder ((int) wanted + 1);
        auto* ffmpegDecoder = dynamic_cast<FfmpegTrackDecoder*> (ownDecoder.get());
        ASSERT_NE (ffmpegDecoder, nullptr);
        // The decoder the movie makes for its own track must use the narrowed view and still match
        // the reference to the bit.
        EXPECT_TRUE (ffmpegDecoder->demuxesOnlyItsTrack()) << "track " << wanted + 1;
        const auto decoded = decodeAll (*ownDecoder);
        ASSERT_EQ (decoded.getNumSamples(), expected.getNumSamples());
        EXPECT_EQ (maxDifference (decoded, expected), 0.0f) << "track " << wanted + 1;

        // Box offsets that point the wrong way hide the wanted track and show the other one.
        auto ownBoxHidden = everything;
        // For track 0 the list puts the other box first, and for track 1 its own box first. This
        // is the reverse of the movie's own order, so the box that gets hidden is the wanted one.
        ownBoxHidden.trackBoxes = wanted == 0 ? std::vector<juce::int64> { other.boxOffset, own.boxOffset }
                                              : std::vector<juce::int64> { own.boxOffset, other.boxOffset };
        // The expected stream shape lets the decoder see that the one visible stream is not the
        // wanted one, so it falls back to the whole movie.
        ownBoxHidden.streamShape = Ffmpeg::streamShape (*whole->streams[wanted]);
        auto guarded = FfmpegTrackDecoder::open (ownBoxHidden, error);
        ASSERT_NE (guarded, nullptr) << error;
        const auto fallback = decodeAll (*guarded);
        ASSERT_EQ (fallback.getNumSamples(), expected.getNumSamples());
        EXPECT_FALSE (guarded->demuxesOnlyItsTrack());
        EXPECT_EQ (maxDifference (fallback, expected), 0.0f) << "track " << wanted + 1 << " through the whole movie";
    }
}

// The names give each run an Aac or Pcm suffix.
INSTANTIATE_TEST_SUITE_P (Codecs, MovieSeek, ::testing::Values (SongCodec::pcm16, SongCodec::aac),
                          [] (const auto& info) { return info.param == SongCodec::aac ? "Aac" : "Pcm"; });

TEST (MovieFile, ListsTheSoundTracksWithNamesChannelsAndLengths)
{
    SongMovie song (SongCodec::aac);
    ASSERT_NE (song.movie, nullptr);
    auto& info = song.movie->getInfo();
    EXPECT_EQ (info.timeScale, 44100);
    EXPECT_EQ (info.sampleRate, 44100.0);
    // The song lasts as long as its longer track, stem 2 with 65000 samples.
    EXPECT_EQ (info.durationSamples, 65000);
    ASSERT_EQ (info.tracks.size(), 2u);
    EXPECT_EQ (info.tracks[0].index, 1);
    EXPECT_EQ (info.tracks[0].name, "stem 1");
    EXPECT_EQ (info.tracks[0].numChannels, 2);
    EXPECT_EQ (info.tracks[0].numSamples, 60000);
    EXPECT_EQ (info.tracks[1].index, 2);
    EXPECT_EQ (info.tracks[1].name, "stem 2");
    EXPECT_EQ (info.tracks[1].numChannels, 1);
    EXPECT_EQ (info.tracks[1].numSamples, 65000);
    EXPECT_EQ (song.movie->getFile(), song.folder.child ("song.qzm"));
}

TEST (MovieFile, OutOfRangeRequestsAreRefused)
{
    SongMovie song (SongCodec::pcm16);
    ASSERT_NE (song.movie, nullptr);
    juce::AudioBuffer<float> dest;
    // Only tracks 1 and 2 exist, so 0 and 3 give no decoder.
    EXPECT_EQ (song.movie->createDecoder (0), nullptr);
    EXPECT_EQ (song.movie->createDecoder (3), nullptr);
    EXPECT_FALSE (song.movie->readRange (3, 0, 10, dest));
    EXPECT_FALSE (song.movie->readRange (1, -1, 10, dest));
    // 59990 + 11 runs one sample past track 1's 60000 samples, while 59990 + 10 ends exactly at
    // the end.
    EXPECT_FALSE (song.movie->readRange (1, 59990, 11, dest));
    EXPECT_TRUE (song.movie->readRange (1, 59990, 10, dest));
}

TEST (MovieFile, BadFilesGiveAClearErrorNotACrash)
{
    TempFolder folder;
    SongMovie song (SongCodec::aac);
    ASSERT_NE (song.movie, nullptr);
    juce::MemoryBlock good;
    ASSERT_TRUE (song.folder.child ("song.qzm").loadFileAsData (good));

    // A real WAV file under the song extension, so it fails on its contents and not on its name.
    auto wav = folder.child ("stem.qzm");
    writeWav (wav, sines (2, 1000, rate, 440));

    auto truncatedAt = [&] (double fraction)
    {
        // Keeps the leading fraction of a good song's bytes, so the file starts like a valid movie
        // but is cut off.
        juce::MemoryBlock cut (good.getData(), (size_t) (good.getSize() * fraction));
        return writeBytes (folder, "cut" + juce::String (fraction) + ".qzm", cut);
    };

    struct Case { const char* label; juce::File file; };
    const Case cases[] {
        { "missing", folder.child ("nothing.qzm") },
        { "empty", writeBytes (folder, "empty.qzm", {}) },
        { "text", writeBytes (folder, "text.mov", juce::MemoryBlock ("hello, not a movie", 18)) },
        { "a WAV file", wav },
        { "a folder", folder.path() },
        { "truncated to 10%", truncatedAt (0.1) },
        { "truncated to 90%", truncatedAt (0.9) },
        { "truncated by 10 bytes", truncatedAt (1.0 - 10.0 / (double) good.getSize()) },
    };

    for (auto& c : cases)
    {
        juce::String error;
        // Every case must fail with a message, not only with a null result.
        EXPECT_EQ (MovieFile::open (c.file, error), nullptr) << c.label;
        EXPECT_TRUE (error.isNotEmpty()) << c.label;
    }
}

TEST (MovieFile, DamagedAudioDataFailsTheDecodeInsteadOfHanging)
{
    SongMovie song (SongCodec::aac);
    ASSERT_NE (song.movie, nullptr);
    auto file = song.folder.child ("song.qzm");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));

    // Scribble over the audio data (between the file type box and the movie header at the end).
    juce::Random random (42);
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    // Every seventh byte is changed, from byte 200 to the middle of the file; the open below
    // expects the header to be intact.
    for (size_t i = 200; i < bytes.getSize() / 2; i += 7)
        data[i] = (juce::uint8) random.nextInt (256);
    auto damaged = song.folder.child ("damaged.qzm");
    damaged.replaceWithData (bytes.getData(), bytes.getSize());

    juce::String error;
    auto movie = MovieFile::open (damaged, error);
    ASSERT_NE (movie, nullptr) << "the header is intact: " << error;
    auto decoder = movie->createDecoder (1);
    ASSERT_NE (decoder, nullptr);

    juce::AudioBuffer<float> block (2, 4096);
    juce::int64 total = 0;
    // At most 1000 reads of 4096 samples, far beyond track 1's 60000 samples, so a decoder that
    // keeps returning data ends the loop instead of running on.
    for (int reads = 0; reads < 1000; ++reads)
    {
        auto got = decoder->read (block.getArrayOfWritePointers(), 4096);
        if (got == 0)
            break;
        total += got;
    }
    // Damaged frames must be dropped or must end the decode, so fewer samples come out than the
    // track holds.
    EXPECT_LT (total, decoder->getNumSamples()) << "damaged frames must not pass as audio";
}
