/*
 * Tests SongBuilder, which turns WAV stems into a multitrack song file stored as 16-bit PCM or
 * AAC. Each test writes signals with writeWav and builds the song through the buildSong helper or
 * a direct build call. The result is then reopened with MovieFile and decoded track by track, or
 * read at box level with MovieBoxReader, and compared with the input. The checks cover sample
 * exactness, length and timing, channel layouts, input formats and rates, determinism across
 * thread counts, progress, cancellation, file replacement and name truncation.
 */
#include "StemFixtures.h"
#include "engine/MovieBoxReader.h"
#include "engine/SongBuilder.h"
#include "engine/WavFileReader.h"
#include <gtest/gtest.h>

using namespace StemFixtures;

namespace
{
    constexpr double rate = 44100.0;

    /** Builds a song from WAV files written from the given signals; returns the song file. */
    juce::File buildSong (const TempFolder& folder, const std::vector<juce::AudioBuffer<float>>& stems,
                          SongCodec codec, int numThreads = 2, const WavSpec& spec = {})
    {
        // Stem i is written as stem<i+1>.wav. Its full path is the track's name, which the
        // alternate-group test checks against the stored user data.
        std::vector<SongBuilder::TrackInput> inputs;
        for (size_t i = 0; i < stems.size(); ++i)
        {
            auto wav = folder.child ("stem" + juce::String ((int) i + 1) + ".wav");
            writeWav (wav, stems[i], spec);
            juce::String error;
            inputs.push_back ({ WavFileReader::open (wav, error), wav.getFullPathName() });
        }

        // An AAC build is written as song.qzm and a PCM build as song.mov.
        auto song = folder.child (codec == SongCodec::aac ? "song.qzm" : "song.mov");
        SongBuilder::Options options;
        options.codec = codec;
        options.numThreads = numThreads;
        juce::String error;
        // This is EXPECT rather than ASSERT because the helper returns a value. A failed build
        // then shows up again as a null movie in openSong.
        EXPECT_TRUE (SongBuilder::build (std::move (inputs), song, options, error)) << error;
        return song;
    }

    // Returns null, with the error recorded as a failure, if the file cannot be opened.
    std::unique_ptr<MovieFile> openSong (const juce::File& song)
    {
        juce::String error;
        auto movie = MovieFile::open (song, error);
        EXPECT_NE (movie, nullptr) << error;
        return movie;
    }
}

TEST (SongBuilder, PcmSongDecodesToExactlyTheStemSamples)
{
    TempFolder folder;
    // Quantising to 16 bits first means PCM storage loses nothing, so the decode must match
    // exactly. The lengths include an odd 50001 and an exact 3 × 16384.
    std::vector<juce::AudioBuffer<float>> stems { quantisedTo16Bit (sines (2, 70000, rate, 220)),
                                                  quantisedTo16Bit (sines (1, 50001, rate, 330)),
                                                  quantisedTo16Bit (sines (2, 16384 * 3, rate, 1000, 0.9f)) };
    auto movie = openSong (buildSong (folder, stems, SongCodec::pcm16));
    ASSERT_NE (movie, nullptr);
    ASSERT_EQ (movie->getInfo().tracks.size(), stems.size());

    for (size_t i = 0; i < stems.size(); ++i)
    {
        auto& track = movie->getInfo().tracks[i];
        EXPECT_EQ (track.numChannels, stems[i].getNumChannels());
        EXPECT_EQ (track.numSamples, stems[i].getNumSamples());

        auto decoded = decodeTrack (*movie, (int) i + 1);
        ASSERT_EQ (decoded.getNumSamples(), stems[i].getNumSamples()) << "track " << i + 1;
        EXPECT_EQ (maxDifference (stems[i], decoded), 0.0f) << "track " << i + 1;
    }
}

TEST (SongBuilder, SongIsAsLongAsItsLongestStem)
{
    TempFolder folder;
    std::vector<juce::AudioBuffer<float>> stems { sines (2, 30000, rate, 220), sines (2, 90000, rate, 440),
                                                  sines (1, 1000, rate, 880) };
    for (auto codec : { SongCodec::pcm16, SongCodec::aac })
    {
        auto movie = openSong (buildSong (folder, stems, codec));
        ASSERT_NE (movie, nullptr);
        // The song takes the longest stem's 90000 samples, while each track keeps its own length.
        EXPECT_EQ (movie->getInfo().durationSamples, 90000);
        // 90000 / 44100 is about 2.041 s.
        EXPECT_DOUBLE_EQ (movie->getInfo().durationSeconds, 90000 / rate);
        EXPECT_EQ (movie->getInfo().timeScale, 44100);
        EXPECT_EQ (movie->getInfo().tracks[0].numSamples, 30000);
        EXPECT_EQ (movie->getInfo().tracks[2].numSamples, 1000);
    }
}

TEST (SongBuilder, AacSongMatchesTheStemsAtTheRightTime)
{
    TempFolder folder;
    // Faded in and out like a real stem: a click at sample 0 is the codec's worst case.
    const int length = 100000, fade = 2048;
    // Two sines per channel, 220 Hz on the left and 330 Hz on the right plus 1234.5 Hz on both.
    // The gain ramps linearly over 2048 samples at each end; for example, at sample 1024 the gain
    // is 0.5.
    auto stem = makeSignal (2, length, [] (int ch, int i)
    {
        auto t = i / rate;
        auto gain = juce::jmin (1.0, juce::jmin (i, length - 1 - i) / (double) fade);
        return (float) (gain * (0.3 * std::sin (2 * juce::MathConstants<double>::pi * (220 + 110 * ch) * t)
                                + 0.2 * std::sin (2 * juce::MathConstants<double>::pi * 1234.5 * t)));
    });
    auto movie = openSong (buildSong (folder, { stem }, SongCodec::aac));
    ASSERT_NE (movie, nullptr);

    auto decoded = decodeTrack (*movie, 1);
    // The decoded length must equal the stem's length exactly.
    ASSERT_EQ (decoded.getNumSamples(), stem.getNumSamples()) << "the decode must stop at the declared length";

    // The codec error must stay below −60 dB of the signal.
    EXPECT_LT (errorDb (stem, decoded), -60.0);

    // A one-sample shift would be far worse than the codec's own error.
    juce::AudioBuffer<float> shifted (2, stem.getNumSamples() - 1);
    for (int ch = 0; ch < 2; ++ch)
        shifted.copyFrom (ch, 0, decoded, ch, 1, stem.getNumSamples() - 1);
    EXPECT_GT (errorDb (stem, shifted, 0, stem.getNumSamples() - 1), errorDb (stem, decoded) + 20.0);
}

TEST (SongBuilder, EveryChannelOfAnAacStemKeepsItsOwnTone)
{
    // A stem of up to eight channels (a multitrack bounce, a surround mix) is heard channel by
    // channel: none may be taken for a low-frequency effects channel and cut to its lowest bands.
    const int length = 60000, fade = 2048;
    // Builds one stem each for 1 to 8 channels. Each channel has its own sine at 1000 + 170 × ch
    // Hz, so from 1000 up to 2190 Hz.
    for (int channels = 1; channels <= 8; ++channels)
    {
        SCOPED_TRACE (juce::String (channels) + " channels");
        TempFolder folder;
        auto stem = makeSignal (channels, length, [] (int ch, int i)
        {
            const auto gain = juce::jmin (1.0, juce::jmin (i, length - 1 - i) / (double) fade);
            return (float) (0.4 * gain * std::sin (2 * juce::MathConstants<double>::pi * (1000.0 + 170.0 * ch) * i / rate));
        });
        auto movie = openSong (buildSong (folder, { stem }, SongCodec::aac));
        ASSERT_NE (movie, nullptr);
        EXPECT_EQ (movie->getInfo().tracks[0].numChannels, channels);

        auto decoded = decodeTrack (*movie, 1);
        ASSERT_EQ (decoded.getNumChannels(), channels);
        ASSERT_EQ (decoded.getNumSamples(), length);
        for (int ch = 0; ch < channels; ++ch)
        {
            juce::AudioBuffer<float> expected (1, length), got (1, length);
            expected.copyFrom (0, 0, stem, ch, 0, length);
            got.copyFrom (0, 0, decoded, ch, 0, length);
            // Each channel is checked on its own against its own tone, at −30 dB.
            EXPECT_LT (errorDb (expected, got), -30.0) << "channel " << ch + 1;
        }
    }
}

TEST (SongBuilder, EveryTrackIsEnabledInItsOwnAlternateGroupAndNamed)
{
    TempFolder folder;
    auto song = buildSong (folder, { sines (2, 5000, rate, 220), sines (2, 5000, rate, 330), sines (1, 5000, rate, 440) },
                           SongCodec::aac);

    MovieBoxInfo boxes;
    juce::String error;
    ASSERT_TRUE (MovieBoxReader::read (song, boxes, error)) << error;
    ASSERT_EQ (boxes.tracks.size(), 3u);
    EXPECT_EQ (boxes.movieTimeScale, 44100u);

    std::set<int> groups;
    for (size_t i = 0; i < boxes.tracks.size(); ++i)
    {
        auto& track = boxes.tracks[i];
        EXPECT_TRUE (track.isEnabled()) << "track " << i + 1;
        // If the set of groups is as large as the track count, then no two tracks share a group.
        groups.insert (track.alternateGroup);
        EXPECT_TRUE (track.hasUserDataName);
        EXPECT_EQ (track.userDataName, folder.child ("stem" + juce::String ((int) i + 1) + ".wav").getFullPathName());
        // The handler name must be the same string as the user data name, and the handler type
        // must be "soun".
        EXPECT_EQ (track.handlerName, track.userDataName);
        EXPECT_EQ (track.handlerType, "soun");
    }
    EXPECT_EQ (groups.size(), boxes.tracks.size());
}

TEST (SongBuilder, StemFormatsImportAsTheirSamples)
{
    struct Case { const char* label; WavSpec spec; int channels; float tolerance; };
    // Tolerance is 0 for the 16-bit cases. For all others it is half a 16-bit step (0.5 / 32768),
    // because the song stores PCM16.
    const Case cases[] {
        { "16-bit stereo", { 16, false, 44100 }, 2, 0.0f },
        { "16-bit mono",   { 16, false, 44100 }, 1, 0.0f },
        { "24-bit stereo", { 24, false, 44100 }, 2, 0.5f / 32768 },
        { "32-bit int",    { 32, false, 44100 }, 2, 0.5f / 32768 },
        { "32-bit float",  { 32, true,  44100 }, 2, 0.5f / 32768 },
        { "64-bit float",  { 64, true,  44100 }, 1, 0.5f / 32768 },
        { "8-bit",         {  8, false, 44100 }, 2, 0.5f / 32768 },
    };

    for (auto& c : cases)
    {
        TempFolder folder;
        auto stem = sines (c.channels, 20000, rate, 440, 0.7f);
        auto movie = openSong (buildSong (folder, { stem }, SongCodec::pcm16, 2, c.spec));
        ASSERT_NE (movie, nullptr) << c.label;

        juce::String error;
        // The comparison uses what the WAV reader gives back rather than the float signal, so only
        // the song's own conversion is measured.
        auto reader = WavFileReader::open (folder.child ("stem1.wav"), error);
        ASSERT_NE (reader, nullptr) << error;
        juce::AudioBuffer<float> stored (c.channels, 20000);
        ASSERT_EQ (reader->read (stored.getArrayOfWritePointers(), 20000), 20000);

        auto decoded = decodeTrack (*movie, 1);
        ASSERT_EQ (decoded.getNumChannels(), c.channels) << c.label;
        ASSERT_EQ (decoded.getNumSamples(), 20000) << c.label;
        // The 1e-7 allows for float rounding on top of the tolerance.
        EXPECT_LE (maxDifference (stored, decoded), c.tolerance + 1e-7f) << c.label;
    }
}

TEST (SongBuilder, StemsOfAnotherRateAreResampledWithoutDelay)
{
    struct Case { int stemRate; int numSamples; };
    for (auto c : { Case { 48000, 48000 }, Case { 22050, 22051 }, Case { 96000, 50000 } })
    {
        TempFolder folder;
        const double frequency = 500;
        auto stem = sines (1, c.numSamples, c.stemRate, frequency);
        auto movie = openSong (buildSong (folder, { stem }, SongCodec::pcm16, 2, { 16, false, c.stemRate }));
        ASSERT_NE (movie, nullptr);

        // The expected length is the ceiling of numSamples × 44100 / stemRate. That gives 48000 →
        // 44100, 22051 → 44102 and 50000 at 96 kHz → 22968.75, rounded up to 22969.
        auto expectedLength = ((juce::int64) c.numSamples * 44100 + c.stemRate - 1) / c.stemRate;
        EXPECT_EQ (movie->getInfo().tracks[0].numSamples, expectedLength) << c.stemRate;

        auto decoded = decodeTrack (*movie, 1);
        ASSERT_EQ (decoded.getNumSamples(), expectedLength);
        auto ideal = sines (1, (int) expectedLength, rate, frequency);
        // Away from the ends, where the resampler's filter sees the signal start and stop.
        EXPECT_LT (errorDb (ideal, decoded, 1000, (int) expectedLength - 2000), -50.0) << c.stemRate;
    }
}

TEST (SongBuilder, OneOrTwoWorkerThreadsGiveTheSameSong)
{
    std::vector<juce::AudioBuffer<float>> stems;
    // Five stems, the third one mono, running 40000 to 68000 samples long at 200 to 600 Hz.
    for (int i = 0; i < 5; ++i)
        stems.push_back (sines (i == 2 ? 1 : 2, 40000 + 7000 * i, rate, 200 + 100 * i));

    TempFolder one, two;
    auto single = openSong (buildSong (one, stems, SongCodec::aac, 1));
    auto parallel = openSong (buildSong (two, stems, SongCodec::aac, 2));
    ASSERT_NE (single, nullptr);
    ASSERT_NE (parallel, nullptr);

    for (int t = 1; t <= 5; ++t)
    {
        auto a = decodeTrack (*single, t);
        auto b = decodeTrack (*parallel, t);
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        // The single-thread and two-thread builds must decode bit for bit the same, track by
        // track.
        EXPECT_EQ (maxDifference (a, b), 0.0f) << "track " << t;
    }
}

TEST (SongBuilder, ProgressRisesToOne)
{
    TempFolder folder;
    std::vector<SongBuilder::TrackInput> inputs;
    auto wav = folder.child ("a.wav");
    writeWav (wav, sines (2, 200000, rate, 300));
    juce::String error;
    inputs.push_back ({ WavFileReader::open (wav, error), "a" });

    std::vector<double> reports;
    SongBuilder::Options options;
    // The reports must number at least two, never fall, and end at exactly 1.0.
    options.progress.onProgress = [&] (double f) { reports.push_back (f); };
    ASSERT_TRUE (SongBuilder::build (std::move (inputs), folder.child ("s.qzm"), options, error)) << error;

    ASSERT_GE (reports.size(), 2u);
    EXPECT_TRUE (std::is_sorted (reports.begin(), reports.end()));
    EXPECT_DOUBLE_EQ (reports.back(), 1.0);
}

TEST (SongBuilder, AFailedBuildLeavesTheOldSongAndNoTemporaryFile)
{
    TempFolder folder;
    auto song = folder.child ("song.qzm");
    // The placeholder text shows whether the file was replaced.
    song.replaceWithText ("the old song");
    auto wav = folder.child ("a.wav");
    writeWav (wav, sines (2, 300000, rate, 300));

    std::atomic<bool> cancel { false };
    std::vector<SongBuilder::TrackInput> inputs;
    juce::String error;
    inputs.push_back ({ WavFileReader::open (wav, error), "a" });
    SongBuilder::Options options;
    options.progress.cancel = &cancel;
    // The callback raises the cancel flag once progress passes 0.3. The build must then fail with
    // "cancelled", leave the old file intact and leave nothing named tmp* in the folder.
    options.progress.onProgress = [&] (double f) { if (f > 0.3) cancel = true; };

    EXPECT_FALSE (SongBuilder::build (std::move (inputs), song, options, error));
    EXPECT_EQ (error, "cancelled");
    EXPECT_EQ (song.loadFileAsString(), "the old song");
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, "tmp*").size(), 0);
}

TEST (SongBuilder, ASuccessfulBuildReplacesTheOldSong)
{
    TempFolder folder;
    auto song = folder.child ("song.qzm");
    song.replaceWithText ("the old song");
    auto wav = folder.child ("a.wav");
    writeWav (wav, sines (2, 3000, rate, 300));
    std::vector<SongBuilder::TrackInput> inputs;
    juce::String error;
    inputs.push_back ({ WavFileReader::open (wav, error), "a" });

    // Built with default options.
    ASSERT_TRUE (SongBuilder::build (std::move (inputs), song, {}, error)) << error;
    auto movie = openSong (song);
    ASSERT_NE (movie, nullptr);
    EXPECT_EQ (movie->getInfo().tracks.size(), 1u);
    // A successful build must also leave no file named tmp* behind.
    EXPECT_EQ (folder.path().findChildFiles (juce::File::findFiles, false, "tmp*").size(), 0);
}

TEST (SongBuilder, LongTrackNamesAreCutToWholeCharactersWithin255Bytes)
{
    struct Case { juce::String name; int expectedBytes; };
    juce::String euro = juce::String::charToString ((juce::juce_wchar) 0x20ac);   // three bytes in UTF-8
    // 300 a's cut to 255 bytes. 100 euro signs are 300 bytes, and 85 whole signs make 255. With
    // the leading x, 1 + 84 × 3 = 253, because an 85th sign would make 256. "short" stays at 5
    // bytes.
    const Case cases[] { { juce::String::repeatedString ("a", 300), 255 },
                         { juce::String::repeatedString (euro, 100), 255 },
                         { "x" + juce::String::repeatedString (euro, 100), 253 },
                         { "short", 5 } };

    for (auto& c : cases)
    {
        TempFolder folder;
        auto wav = folder.child ("a.wav");
        writeWav (wav, sines (1, 2000, rate, 300));
        std::vector<SongBuilder::TrackInput> inputs;
        juce::String error;
        inputs.push_back ({ WavFileReader::open (wav, error), c.name });
        ASSERT_TRUE (SongBuilder::build (std::move (inputs), folder.child ("s.qzm"), {}, error)) << error;

        auto movie = openSong (folder.child ("s.qzm"));
        ASSERT_NE (movie, nullptr);
        auto& name = movie->getInfo().tracks[0].name;
        EXPECT_EQ ((int) name.getNumBytesAsUTF8(), c.expectedBytes);
        // The stored name must be a prefix of the input, so it is only cut at the end, never
        // altered.
        EXPECT_TRUE (c.name.startsWith (name));
    }
}
