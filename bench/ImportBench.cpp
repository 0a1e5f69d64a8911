// The whole song import (stem table, click analysis, AAC build, sections, song file) of the
// synthetic 14-stem song against the ffmpeg command line encoding the same stems, timed in
// the same run: the import must add next to nothing to the song build.
#include "BenchSong.h"
#include "import/SongImporter.h"
#include "online/UserState.h"
#include <sys/resource.h>

using namespace BenchSong;

namespace
{
    /** Answers "ok" everywhere and runs the conversion on the calling thread. */
    class UnattendedPrompts : public ImportPrompts
    {
    public:
        explicit UnattendedPrompts (juce::File f) : folder (std::move (f)) {}

        bool askOkCancel (const juce::String&, const juce::String&) override { return true; }
        void showWarning (const juce::String& title, const juce::String& text) override { problems.add (title + ": " + text); }
        void showMessage (const juce::String&, const juce::String&) override {}
        juce::File chooseFolder (const juce::String&, const juce::File&) override { return folder; }
        DialogButton runImportDialog (ImportDialogModel& model) override
        {
            model.fields.title = "Bench Song";
            return DialogButton::ok;
        }
        bool runConversion (const std::function<void (const ProgressSink&)>& work, const std::function<void()>&) override
        {
            work ([] (double) {});
            return true;
        }

        juce::File folder;
        juce::StringArray problems;
    };

    class NoLibrary : public ImportHost
    {
    public:
        juce::StringArray getLibrarySongIds() override { return {}; }
        void checkSongIdInCloud (const juce::String&) override {}
        void songImported (const juce::File&) override {}
    };
}

static void BM_ImportAacSongVsFfmpeg (benchmark::State& state)
{
    auto songs = scratchFile ("import-songs");
    auto settings = scratchFile ("import-settings");
    auto theirs = scratchFile ("ffmpeg-import.mov");
    userState().gUserLevel = 3;   // the table option: AAC, stems as the table lists them

    for (auto _ : state)
    {
        songs.deleteRecursively();
        songs.createDirectory();
        settings.createDirectory();
        auto ffmpegTime = measure (RUSAGE_CHILDREN, [&] { runCommand (ffmpegBuildCommand (SongCodec::aac, theirs)); });

        UnattendedPrompts prompts (stemFolder());
        NoLibrary host;
        auto ourTime = measure (RUSAGE_SELF, [&] {
            SongImporter importer (prompts, host, songs, settings);
            if (importer.convertCorvelMusicFolderToSong() != SongImporter::Outcome::imported)
                state.SkipWithError (("import failed: " + prompts.problems.joinIntoString ("; ")).toRawUTF8());
        });

        state.SetIterationTime (ourTime.wall);
        report (state, "Importing 14 stems as AAC", "ffmpeg", ourTime, ffmpegTime, 0.7);
    }
    userState().reset();
    songs.deleteRecursively();
    settings.deleteRecursively();
    theirs.deleteFile();
}
BENCHMARK (BM_ImportAacSongVsFfmpeg)->Iterations (1)->UseManualTime()->Unit (benchmark::kSecond);
