#include <gtest/gtest.h>
#include "app/StartupFiles.h"
#include "base/SettingsStore.h"
#include "engine/MovieFile.h"
#include "library/SetListStore.h"
#include "song/SongFileWriter.h"
#include "../engine/StemFixtures.h"
#include "support/TestHome.h"
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The program, or qzm, killed (-9) at random moments while it replaces a file: afterwards the file
// is the old whole one or a new whole one, and the next start (or run) removes the temporaries.
// Every write carries a version, so a half file, a mix of two versions or a step back shows.
// The seed is random unless QV_KILL_SEED gives one; a failure names it.

namespace
{
    unsigned killSeed()
    {
        const auto given = juce::SystemStats::getEnvironmentVariable ("QV_KILL_SEED", {});
        return given.isNotEmpty() ? (unsigned) given.getLargeIntValue() : (unsigned) juce::Random::getSystemRandom().nextInt();
    }

    /** Runs work in a child process and kills the child once beforeKill returns. */
    void killWhen (const std::function<void()>& work, const std::function<void (pid_t child)>& beforeKill)
    {
        const auto child = fork();
        ASSERT_GE (child, 0);
        if (child == 0)
        {
            work();
            _exit (0);
        }
        beforeKill (child);
        kill (child, SIGKILL);
        int status = 0;
        waitpid (child, &status, 0);
    }

    bool hasEnded (pid_t child)
    {
        siginfo_t info {};
        return waitid (P_PID, (id_t) child, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
    }

    /** Waits until a temporary shows in the folder, so a write is under way, or the child ends first. */
    void waitForTemporary (pid_t child, const juce::File& folder, const juce::String& wildcard)
    {
        while (folder.getNumberOfChildFiles (juce::File::findFiles, wildcard) == 0 && ! hasEnded (child))
            std::this_thread::yield();
    }

    /** What one kind of file needs for the test: how a version is written, how the version of
        a file is read back (-1 when it is not a whole file of one version), and the clean-up the
        next start runs, with the names of the temporaries it must remove. */
    struct Writer
    {
        juce::File target;
        std::function<void (int version)> write;
        std::function<int (const juce::File&)> versionIn;
        std::function<void()> nextStartClean;
        juce::String temporaries;   // wildcard, in the target's folder
    };

    int countTemporaries (const Writer& w)
    {
        return w.target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, w.temporaries);
    }

    template <typename Work>
    std::chrono::microseconds timeOf (Work&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::steady_clock::now() - start);
    }

    /** Kills the child doing the work at the kill's moment. Every third kill waits for the writer's
        temporary to show, so some kills land inside a write however loaded the machine is; the others
        wait a random time in units of one write: within the first write for even kills, after it for
        odd ones. */
    void killDuring (const std::function<void()>& work, std::mt19937& rng, int kill, std::chrono::microseconds oneWrite,
                     const juce::File& folder, const juce::String& temporaries)
    {
        if (kill % 3 == 2)
            return killWhen (work, [&] (pid_t child) { waitForTemporary (child, folder, temporaries); });

        const auto factor = kill % 2 == 0 ? std::uniform_real_distribution<double> (0.05, 1.0) (rng)
                                          : std::uniform_real_distribution<double> (1.0, 4.0) (rng);
        const auto delay = std::chrono::microseconds ((long) (factor * (double) oneWrite.count()));
        killWhen (work, [delay] (pid_t) { std::this_thread::sleep_for (delay); });
    }

    /** Kills a child that writes version after version at random moments, checking after each kill. */
    void killWhileWriting (const Writer& w, int kills)
    {
        const auto seed = killSeed();
        SCOPED_TRACE ("QV_KILL_SEED=" + std::to_string (seed));
        std::mt19937 rng (seed);

        const auto oneWrite = timeOf ([&w] { w.write (0); });
        int version = 0, killedMidWrite = 0;
        // Kills go on, up to a limit, until some landed inside a write and some after one.
        for (int k = 0; k < kills || ((killedMidWrite == 0 || version == 0) && k < 4 * kills); ++k)
        {
            killDuring ([&w, version] { for (int v = version + 1; v < version + 100000; ++v) w.write (v); },
                        rng, k, oneWrite, w.target.getParentDirectory(), w.temporaries);

            const int found = w.versionIn (w.target);
            ASSERT_GE (found, version) << "after kill " << k << " the file is not whole (or went back)";
            version = found;

            if (countTemporaries (w) > 0)
                ++killedMidWrite;
            w.nextStartClean();
            ASSERT_EQ (countTemporaries (w), 0) << "the next start left a temporary after kill " << k;
        }
        EXPECT_GT (version, 0) << "no write finished before a kill: the delays are too short to test anything";
        EXPECT_GT (killedMidWrite, 0) << "no kill landed inside a write: the delays miss the moment that matters";
    }
}
//==============================================================================
TEST (KilledWrites, TheSettingsFileWithTheSetListAndMixes)
{
    TestHome home;
    const auto settingsFile = SettingsStore::options().getDefaultFile();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    constexpr int songs = 60, entriesPerSong = 30;

    Writer w;
    w.target = settingsFile;
    w.temporaries = settingsFile.getFileNameWithoutExtension() + "_temp*";
    // As the program saves: the set list and a mix per song, then the file at once.
    juce::StringArray paths;
    for (int s = 0; s < songs; ++s)
        paths.add ("/songs/song_sqzm" + juce::String (s) + "_0301.js");
    auto options = SettingsStore::options();
    options.millisecondsBeforeSaving = -1;   // saved when asked only: a forked child has no timer thread
    juce::PropertiesFile settings (options);
    w.write = [&] (int version)
    {
        for (int s = 0; s < songs; ++s)
            for (int e = 0; e < entriesPerSong; ++e)
                settings.setValue ("muteVals_sqzm" + juce::String (s) + "_0301[" + juce::String (e) + "]", version);
        SetListStore::writePlaylist (settings, paths);
        settings.save();
    };
    w.versionIn = [&] (const juce::File& file) -> int
    {
        if (juce::XmlDocument::parse (file) == nullptr)
            return -1;
        juce::PropertiesFile saved (file, SettingsStore::options());
        if (SetListStore::readPlaylist (saved).size() != songs)
            return -1;
        const int version = saved.getIntValue ("muteVals_sqzm0_0301[0]", -1);
        for (int s = 0; s < songs; ++s)
            for (int e = 0; e < entriesPerSong; ++e)
                if (saved.getIntValue ("muteVals_sqzm" + juce::String (s) + "_0301[" + juce::String (e) + "]", -2) != version)
                    return -1;
        return version;
    };
    w.nextStartClean = [&] { StartupFiles::deleteLeftoverWrites (settingsFile, documents); };

    killWhileWriting (w, 20);
}

TEST (KilledWrites, ASetListFile)
{
    TestHome home;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    ASSERT_TRUE (documents.createDirectory());
    const auto songsFolder = home.songsFolder();
    // Few songs with many long entries: writing the file, not gathering it, takes most of a save.
    constexpr int songs = 8, entriesPerSong = 150;
    const auto padding = juce::String::repeatedString ("0123456789", 20);

    juce::StringArray paths;
    for (int s = 0; s < songs; ++s)
        paths.add (songsFolder.getChildFile ("song_sqzm" + juce::String (s) + "_0301.js").getFullPathName());

    // The mixes are set once; each save changes the first song's volume, which carries the version.
    juce::PropertySet settings;
    for (int s = 0; s < songs; ++s)
        for (int e = 0; e < entriesPerSong; ++e)
            settings.setValue ("soloVals_sqzm" + juce::String (s) + "_0301[" + juce::String (e) + "]", padding);
    const juce::String versionKey ("songVol_sqzm0_0301");

    Writer w;
    w.target = documents.getChildFile ("gig.qzmsl");
    w.temporaries = "tmp*.tmp";
    w.write = [&] (int version)
    {
        settings.setValue (versionKey, version);
        SetListStore::writeSetListFile (w.target, paths, settings);
    };
    w.versionIn = [&] (const juce::File& file) -> int
    {
        if (juce::XmlDocument::parse (file) == nullptr)
            return -1;
        const auto contents = SetListStore::readSetListFile (file, songsFolder);
        if (contents.paths != paths || contents.mixEntries.size() != songs * entriesPerSong + 1)
            return -1;
        for (const auto& key : contents.mixEntries.getAllKeys())
            if (key != versionKey && contents.mixEntries[key] != padding)
                return -1;
        return contents.mixEntries[versionKey].getIntValue();
    };
    w.nextStartClean = [&] { StartupFiles::deleteLeftoverWrites (SettingsStore::options().getDefaultFile(), documents); };

    killWhileWriting (w, 20);
}

TEST (KilledWrites, ASongDataFileSavedFromTheSectionGrid)
{
    TestHome home;
    const auto songsFolder = home.songsFolder();
    ASSERT_TRUE (songsFolder.createDirectory());

    auto fieldsOf = [] (int version)
    {
        SongDataFields f;
        f.title = "Take " + juce::String (version);
        f.length = "600";
        f.songId = "sqzm0089_0301";
        return f;
    };
    SectionModelData sections;
    for (int i = 0; i < 400; ++i)
        sections.appendSection ((float) i, (float) i + 1.0f, "Section number " + juce::String (i));
    auto textOf = [&] (int version) { return buildSavedSongText ({}, fieldsOf (version), "sqzm0089_0301.qzm", sections); };

    Writer w;
    w.target = songsFolder.getChildFile ("song_sqzm0089_0301.js");
    w.temporaries = "tmp*.tmp";
    w.write = [&] (int version) { saveSongFile (w.target, fieldsOf (version), "sqzm0089_0301.qzm", sections); };
    w.versionIn = [&] (const juce::File& file) -> int
    {
        const auto text = file.loadFileAsString();
        const int version = text.fromFirstOccurrenceOf ("'mix': 'Take ", false, false).getIntValue();
        return text == textOf (version) ? version : -1;
    };
    w.nextStartClean = [&] { StartupFiles::deleteTemporaryFiles (songsFolder); };

    killWhileWriting (w, 20);
}

//==============================================================================
namespace
{
    class KilledQzm : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            qzm = juce::SystemStats::getEnvironmentVariable ("QZM", {});
            if (qzm.isEmpty())
                GTEST_SKIP() << "QZM is not set (run through ctest)";
            ASSERT_TRUE (out.createDirectory());
        }

        /** Two stem folders, so that each version of the song is told by its track count. */
        void makeStems (int seconds)
        {
            stemSeconds = seconds;
            for (int stems : { 2, 3 })
                for (int i = 1; i <= stems && stemFolder (stems).createDirectory(); ++i)
                    StemFixtures::writeWav (stemFolder (stems).getChildFile (juce::String (i) + " stem.wav"),
                                            StemFixtures::sines (2, 44100 * seconds, 44100, 110.0 * i));
        }

        juce::File stemFolder (int stems) const { return folder.child ("stems" + juce::String (stems)); }

        void runQzm (const juce::StringArray& args)
        {
            juce::ChildProcess process;
            juce::StringArray command { qzm };
            command.addArray (args);
            EXPECT_TRUE (process.start (command, 0));
            process.waitForProcessToFinish (120000);
            EXPECT_EQ (process.getExitCode(), 0u) << command.joinIntoString (" ");
        }

        void execQzm (const juce::StringArray& args)
        {
            std::vector<std::string> words { qzm.toStdString() };
            for (const auto& a : args)
                words.push_back (a.toStdString());
            std::vector<char*> argv;
            for (auto& word : words)
                argv.push_back (word.data());
            argv.push_back (nullptr);
            execv (argv[0], argv.data());
        }

        /** The song's track count when the file is a whole song of either version, else -1. */
        int songVersionIn (const juce::File& file) const
        {
            juce::String error;
            auto movie = MovieFile::open (file, error);
            if (movie == nullptr)
                return -1;
            const auto info = movie->getInfo();
            const bool whole = std::abs (info.durationSeconds - stemSeconds) < 0.01;
            return whole && (info.tracks.size() == 2 || info.tracks.size() == 3) ? (int) info.tracks.size() : -1;
        }

        /** Kills qzm at random moments of its run; each run writes the other version of the song. */
        void killWhileRunning (const std::function<juce::StringArray (int stems)>& argsFor, const juce::File& target)
        {
            const auto seed = killSeed();
            SCOPED_TRACE ("QV_KILL_SEED=" + std::to_string (seed));
            std::mt19937 rng (seed);
            const auto whole = timeOf ([&] { runQzm (argsFor (2)); });
            ASSERT_EQ (songVersionIn (target), 2);

            int killedMidWrite = 0, replaced = 0, previous = 2;
            for (int k = 0; k < 6 || ((killedMidWrite == 0 || replaced == 0) && k < 30); ++k)
            {
                const int stems = 5 - previous;
                killDuring ([&] { execQzm (argsFor (stems)); }, rng, k, whole, out, "tmpsong_*");

                const int found = songVersionIn (target);
                ASSERT_NE (found, -1) << "after kill " << k << " the song is not whole";
                replaced += found != previous ? 1 : 0;
                previous = found;
                if (out.getNumberOfChildFiles (juce::File::findFiles, "tmpsong_*") > 0)
                    ++killedMidWrite;
                StartupFiles::deleteTemporaryFiles (out);   // the program's start, for songs made in its folder
                ASSERT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "tmp*"), 0);
            }
            EXPECT_GT (killedMidWrite, 0) << "no kill landed while the song was written";
            EXPECT_GT (replaced, 0) << "no run finished before its kill";

            // A killed run's temporary is also cleaned by the next run into the folder.
            out.getChildFile ("tmpsong_left-by-a-kill.tmp").replaceWithText ("half a song");
            runQzm (argsFor (2));
            EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "tmpsong_*"), 0);
            EXPECT_EQ (songVersionIn (target), 2);
        }

        juce::String qzm;
        int stemSeconds = 0;
        StemFixtures::TempFolder folder;
        juce::File out = folder.child ("songs");
    };
}

TEST_F (KilledQzm, Build)
{
    makeStems (6);
    const auto target = out.getChildFile ("song.qzm");
    killWhileRunning ([&] (int stems) { return juce::StringArray { "build", stemFolder (stems).getFullPathName(), target.getFullPathName() }; },
                      target);
}

TEST_F (KilledQzm, ToWav)
{
    // Long enough that writing the tracks, not starting the tool, takes most of a run.
    makeStems (90);
    for (int stems : { 2, 3 })
        runQzm ({ "build", stemFolder (stems).getFullPathName(), folder.child ("aac" + juce::String (stems) + ".qzm").getFullPathName(), "--pcm" });
    const auto target = out.getChildFile ("song_pcm.qzm");
    killWhileRunning ([&] (int stems) { return juce::StringArray { "to-wav", folder.child ("aac" + juce::String (stems) + ".qzm").getFullPathName(),
                                                                   target.getFullPathName() }; },
                      target);
}
