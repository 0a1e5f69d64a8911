/*
 * Checks that PracticeMixExport writes the same audio that OfflineRender produces for the same
 * request, with per-track volumes, mutes, tempo, pitch and repeated ranges. The helpers make each
 * check short: readAudio decodes a written file back into a buffer, renderedByTool renders the
 * request in process and writes it as WAV, exportTo runs one export without progress, and mixOf
 * builds a request whose tracks each get different treatment. Further tests cover FLAC,
 * cancelling, a full disk, a folder that cannot be written, progress, options taken from a movie,
 * balance, file names, and a comparison with the external qzm tool.
 */
#include <gtest/gtest.h>
#include "../engine/StemFixtures.h"
#include "engine/EngineMovie.h"
#include "engine/SongMedia.h"
#include "stage/PracticeMixExport.h"
#include "support/FullDiskCheck.h"
#include "support/SyntheticSong.h"

using namespace StemFixtures;

namespace
{
    // Gives an empty buffer when no registered format can read the file; expectSameSamples then
    // fails on its check for more than zero samples instead of matching two empty buffers.
    juce::AudioBuffer<float> readAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        if (reader == nullptr)
            return {};
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        // Reads every sample; the two trues take both the left and the right channel from the
        // reader.
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    /** The file `qzm render` writes for a request, made in process. */
    juce::AudioBuffer<float> renderedByTool (std::shared_ptr<const MediaSource> media, const RenderRequest& request,
                                             const juce::File& file)
    {
        juce::String error;
        // The file is read back even if writing failed, and the failure shows up with the writer's
        // error text.
        EXPECT_TRUE (OfflineRender::writeWav (OfflineRender::render (media, request), media->getSampleRate(), file, error)) << error;
        return readAudio (file);
    }

    void expectSameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        ASSERT_GT (a.getNumSamples(), 0);
        // The largest difference must be exactly zero: the export has to match the tool sample for
        // sample, not just come close.
        EXPECT_EQ (maxDifference (a, b), 0.0f);
    }

    bool exportTo (std::shared_ptr<const MediaSource> media, const PracticeMixOptions& options, const juce::File& file)
    {
        juce::String error;
        PracticeMixExport exporter (media, options);
        // With no progress callback, the export can be neither watched nor cancelled.
        const bool ok = exporter.writeTo (file, nullptr, error);
        EXPECT_TRUE (ok) << error;
        return ok;
    }

    PracticeMixOptions mixOf (double rate, double cents)
    {
        PracticeMixOptions options;
        options.request.rate = rate;
        options.request.pitchCents = cents;
        // Track 1 is halved, track 3 is raised to 1.25 and track 2 is muted, so a mix that drops
        // any one of these differs from the reference.
        options.request.trackVolumes = { { 1, 0.5f }, { 3, 1.25f } };
        options.request.mutedTracks = { 2 };
        return options;
    }
}

TEST (PracticeMixExport, WavEqualsTheToolsRenderSampleForSample)
{
    auto song = SyntheticSong::noiseSong (3, 6.0);
    TempFolder folder;
    struct Case { double rate, cents; int times; };
    // The cases are normal speed played once, slower and 200 cents down played three times, and
    // faster and 100 cents up played twice.
    for (auto c : { Case { 1.0, 0, 1 }, Case { 0.9, -200, 3 }, Case { 1.25, 100, 2 } })
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + juce::String (c.cents) + " x" + juce::String (c.times));
        auto options = mixOf (c.rate, c.cents);
        // Repeats the 1.5–3.25 s range; the reference is rendered from options.request alone, so
        // the repeats must show up in the request for the two files to match.
        options.repeatRange (1.5, 3.25, c.times);
        const auto file = folder.child ("export.wav");
        ASSERT_TRUE (exportTo (song, options, file));
        expectSameSamples (readAudio (file), renderedByTool (song, options.request, folder.child ("tool.wav")));
    }
}

TEST (PracticeMixExport, WholeSongWhenNoRangeIsGiven)
{
    auto song = SyntheticSong::noiseSong (2, 3.0);
    TempFolder folder;
    const auto file = folder.child ("whole.wav");
    ASSERT_TRUE (exportTo (song, mixOf (1.0, 0), file));
    auto audio = readAudio (file);
    // With no range given at rate 1.0, the file holds the song's full length in samples.
    EXPECT_EQ (audio.getNumSamples(), (int) song->getLengthInSamples());
    expectSameSamples (audio, renderedByTool (song, mixOf (1.0, 0).request, folder.child ("tool.wav")));
}

TEST (PracticeMixExport, FlacHoldsTheSameMixAt24Bits)
{
    auto song = SyntheticSong::noiseSong (2, 2.0);
    TempFolder folder;
    auto options = mixOf (1.0, 0);
    options.format = PracticeMixOptions::Format::flac;
    const auto file = folder.child ("export.flac");
    ASSERT_TRUE (exportTo (song, options, file));
    auto flac = readAudio (file);
    auto reference = renderedByTool (song, options.request, folder.child ("tool.wav"));
    ASSERT_EQ (flac.getNumSamples(), reference.getNumSamples());
    // FLAC holds 24-bit samples, so each one may differ from the float reference by quantisation;
    // the bound is two steps of 2⁻²³.
    EXPECT_LT (maxDifference (flac, reference), 2.0f / (1 << 23));
    // The file must also carry sound, not just stay close to the reference.
    EXPECT_GT (flac.getMagnitude (0, flac.getNumSamples()), 0.1f);
}

TEST (PracticeMixExport, CancelLeavesNoFileAndKeepsAnOldOne)
{
    auto song = SyntheticSong::noiseSong (1, 4.0);
    TempFolder folder;
    const auto file = folder.child ("song (100%, 0).wav");

    int calls = 0;
    juce::String error;
    PracticeMixExport exporter (song, {});
    // The callback returns true on calls 1 and 2 and false on call 3 (3 < 3 fails), so the export
    // stops there and reports "cancelled".
    EXPECT_FALSE (exporter.writeTo (file, [&] (double) { return ++calls < 3; }, error));
    EXPECT_EQ (error, "cancelled");
    EXPECT_EQ (calls, 3);
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 0);
    // Counted again with hidden files included, so a hidden temporary file would also be caught.
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);

    ASSERT_TRUE (file.replaceWithText ("earlier export"));
    // Cancelling at the first progress call still leaves an existing file with its earlier text.
    EXPECT_FALSE (exporter.writeTo (file, [] (double) { return false; }, error));
    EXPECT_EQ (file.loadFileAsString(), "earlier export");
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (PracticeMixExport, AFullDiskFailsTheExportAndKeepsTheEarlierFile)
{
    auto song = SyntheticSong::noiseSong (2, 2.0);
    TempFolder folder, elsewhere;
    for (auto format : { PracticeMixOptions::Format::wav, PracticeMixOptions::Format::flac })
    {
        SCOPED_TRACE (format == PracticeMixOptions::Format::wav ? "wav" : "flac");
        // The last block is short, so it ends in the writer's buffer, written out when the file closes.
        auto options = mixOf (1.0, 0);
        options.format = format;
        // Exports only 0–0.95 s, once.
        options.repeatRange (0.0, 0.95, 1);
        const auto target = folder.child (format == PracticeMixOptions::Format::wav ? "mix.wav" : "mix.flac");
        ASSERT_TRUE (exportTo (song, options, target));

        // Track 1 drops to 0.25, so the new mix differs from the file already in place.
        options.request.trackVolumes[1] = 0.25f;   // the new export differs from the earlier one
        const auto measured = elsewhere.child (target.getFileName());
        // Written to another folder only to learn the new file's size for the full-disk check.
        ASSERT_TRUE (exportTo (song, options, measured));

        // The export to the target runs inside the check, using the measured size of the new file.
        expectFullDiskLeavesTheEarlierFile (target, measured.getSize(), [&] (juce::String& error)
        {
            PracticeMixExport exporter (song, options);
            return exporter.writeTo (target, nullptr, error);
        });
        ASSERT_TRUE (target.deleteFile());
    }
}

TEST (PracticeMixExport, FailureIsReportedAndLeavesNothing)
{
    auto song = SyntheticSong::noiseSong (1, 1.0);
    TempFolder folder;
    // A plain file stands where a folder is needed, so the export cannot create mix.wav inside it;
    // the folder must still hold only that file afterwards.
    const auto notAFolder = folder.child ("plain file");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    juce::String error;
    PracticeMixExport exporter (song, {});
    EXPECT_FALSE (exporter.writeTo (notAFolder.getChildFile ("mix.wav"), nullptr, error));
    EXPECT_TRUE (error.isNotEmpty());
    EXPECT_EQ (folder.path().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (PracticeMixExport, ProgressRisesToOne)
{
    auto song = SyntheticSong::noiseSong (1, 1.0);
    TempFolder folder;
    std::vector<double> seen;
    juce::String error;
    PracticeMixExport exporter (song, {});
    // Every progress value is recorded, and every call returns true, so the export runs to the
    // end.
    ASSERT_TRUE (exporter.writeTo (folder.child ("p.wav"), [&] (double f) { seen.push_back (f); return true; }, error));
    ASSERT_GT (seen.size(), 2u);
    EXPECT_EQ (seen.front(), 0.0);
    EXPECT_EQ (seen.back(), 1.0);
    EXPECT_TRUE (std::is_sorted (seen.begin(), seen.end()));
}

TEST (PracticeMixExport, TheMovieMixTravelsWithVolumesMutesAndBalances)
{
    auto song = SyntheticSong::noiseSong (3, 1.0);
    EngineMovie movie (song, true);
    // Track volume 128 becomes 0.5 in the request, an untouched track stays at 1.0, and a master
    // volume of 0 still gives a request volume of 1.0.
    movie.setTrackVolume (1, 128);
    movie.setTrackEnabled (2, false);
    movie.setTrackBalance (3, -128);
    movie.setVolume (0);   // a master mute does not silence the practice file

    // Rate and cents are copied into the request as given.
    const auto options = PracticeMixOptions::fromMovie (movie, 0.85, -300);
    EXPECT_EQ (options.request.rate, 0.85);
    EXPECT_EQ (options.request.pitchCents, -300);
    EXPECT_EQ (options.request.volume, 1.0f);
    EXPECT_EQ (options.request.trackVolumes.at (1), 0.5f);
    EXPECT_EQ (options.request.trackVolumes.at (3), 1.0f);
    EXPECT_EQ (options.request.mutedTracks, std::vector<int> { 2 });
    EXPECT_EQ (options.trackBalances.at (3), -128);
    EXPECT_EQ (options.trackBalances.at (1), 0);
}

TEST (PracticeMixExport, BalanceReachesTheFile)
{
    auto song = SyntheticSong::noiseSong (1, 1.0);
    TempFolder folder;
    PracticeMixOptions options;
    // Hard left must leave the right channel exactly silent and the left channel carrying sound.
    options.trackBalances[1] = -128;   // hard left
    const auto file = folder.child ("left.wav");
    ASSERT_TRUE (exportTo (song, options, file));
    auto audio = readAudio (file);
    ASSERT_EQ (audio.getNumChannels(), 2);
    EXPECT_GT (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.1f);
    EXPECT_EQ (audio.getMagnitude (1, 0, audio.getNumSamples()), 0.0f);
}

TEST (PracticeMixExport, FileNameFromTitleTempoAndKey)
{
    using F = PracticeMixOptions::Format;
    struct Case { const char* title; double rate, cents; F format; const char* expected; };
    // The rate becomes a percentage and the cents become whole semitones with a sign: 0.9 and −200
    // give "90%, -2", and 300 gives "+3". Path separators, dots, colons and question marks are
    // dropped; an empty title or one left empty after this becomes "Practice Mix".
    const Case cases[] = {
        { "Basic Groove", 0.9, -200, F::wav, "Basic Groove (90%, -2).wav" },
        { "Basic Groove", 1.0, 0, F::flac, "Basic Groove (100%, 0).flac" },
        { "Up Tempo", 1.25, 300, F::wav, "Up Tempo (125%, +3).wav" },
        { "", 0.6, -600, F::wav, "Practice Mix (60%, -6).wav" },
        { "../../etc/passwd", 1.0, 0, F::wav, "etcpasswd (100%, 0).wav" },
        { "..", 1.0, 0, F::wav, "Practice Mix (100%, 0).wav" },
        { "AC/DC: Live?", 1.0, 100, F::wav, "ACDC Live (100%, +1).wav" },
    };
    for (const auto& c : cases)
    {
        const auto name = PracticeMixExport::fileNameFor (c.title, c.rate, c.cents, c.format);
        EXPECT_EQ (name, juce::String (c.expected)) << c.title;
        EXPECT_FALSE (name.containsAnyOf ("/\\")) << c.title;
    }
}

TEST (PracticeMixExport, ExportOfAPcmSongEqualsQzmRender)
{
    // QZM holds the path of the tool; without it the test is skipped instead of failed.
    const auto qzm = juce::SystemStats::getEnvironmentVariable ("QZM", {});
    if (qzm.isEmpty())
        GTEST_SKIP() << "QZM is not set (run through ctest)";
    TempFolder folder;
    const auto stems = folder.child ("stems");
    // Two stems with different sine tones make the built song.
    writeWav (stems.getChildFile ("01 Drums.wav"), sines (2, 44100 * 3, 44100, 220));
    writeWav (stems.getChildFile ("02 Bass.wav"), sines (2, 44100 * 3, 44100, 330));
    const auto song = folder.child ("song.qzm");
    // Starts the tool with the given arguments, waits up to 60 s, and counts the run as a success
    // only when the exit code is 0.
    auto run = [&qzm] (juce::StringArray args)
    {
        args.insert (0, qzm);
        juce::ChildProcess process;
        if (! process.start (args, juce::ChildProcess::wantStdErr))
            return false;
        process.waitForProcessToFinish (60000);
        return process.getExitCode() == 0;
    };
    ASSERT_TRUE (run ({ "build", stems.getFullPathName(), song.getFullPathName(), "--pcm" }));
    const auto toolFile = folder.child ("tool.wav");
    // Two segments of 0.5–2 s, rate 0.9, −200 cents, track 1 at 0.5 and track 2 muted: the same
    // mix the options below ask for through repeatRange (0.5, 2.0, 2).
    ASSERT_TRUE (run ({ "render", song.getFullPathName(), toolFile.getFullPathName(), "--segments", "0.5-2,0.5-2",
                        "--rate", "0.9", "--pitch", "-200", "--track-volume", "1=0.5", "--mute", "2" }));

    juce::String error;
    auto media = openSongMedia (song, error);
    ASSERT_NE (media, nullptr) << error;
    PracticeMixOptions options;
    options.request.rate = 0.9;
    options.request.pitchCents = -200;
    options.request.trackVolumes = { { 1, 0.5f } };
    options.request.mutedTracks = { 2 };
    options.repeatRange (0.5, 2.0, 2);
    const auto file = folder.child ("export.wav");
    ASSERT_TRUE (exportTo (media, options, file));
    // The export from the built song must match the external tool's render sample for sample.
    expectSameSamples (readAudio (file), readAudio (toolFile));
}
