/*
 * Tests ScoreDownloadJob against a local song service and a listener that never answers. start
 * returns at once while pages download in the background, and the report of downloaded and failed
 * names arrives on the message thread. A busy job refuses a second start, and a job destroyed
 * while its fetch still waits ends without reporting or writing a page.
 */
#include <gtest/gtest.h>
#include "score/ScoreDownloadJob.h"
#include "online/DeploymentConfig.h"
#include "online/LocalSongService.h"
#include "online/DownloadTestHelpers.h"
#include "support/TestHome.h"

namespace
{
    const juce::StringArray guitarPages { "score_sqzm0089_guitar_1.png", "score_sqzm0089_guitar_2.png" };

    TEST (ScoreDownloadJob, PagesArriveInTheBackgroundAndTheReportComesOnTheMessageThread)
    {
        TestHome home;
        LocalSongService service;
        ASSERT_TRUE (service.isRunning());
        home.songsFolder().createDirectory();

        ScoreDownloadJob job ({ home.songsFolder(), DeploymentConfig::storageBase(), 5000 });
        std::optional<ScoreDownloader::Report> report;
        bool onMessageThread = false;
        // A name the storage lacks checks that one failure lands in the failed list without
        // stopping the other pages.
        auto names = guitarPages;
        names.add ("score_not_there.png");
        ASSERT_TRUE (job.start (names, [&] (const ScoreDownloader::Report& r)
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            report = r;
        }));
        DownloadTestHelpers::pumpMessagesUntil ([&] { return report.has_value(); });

        ASSERT_TRUE (report.has_value());
        EXPECT_TRUE (onMessageThread);
        EXPECT_EQ (report->downloaded, guitarPages);
        EXPECT_EQ (report->failed, juce::StringArray { "score_not_there.png" });
        for (auto& name : guitarPages)
            EXPECT_TRUE (home.songsFolder().getChildFile (name).existsAsFile()) << name;
    }

    TEST (ScoreDownloadJob, ASilentStorageHoldsNothingUpAndTheJobEndsWithoutItsReport)
    {
        TestHome home;
        home.songsFolder().createDirectory();
        juce::StreamingSocket listener;   // accepts, never answers
        ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));
        bool reported = false;
        {
            ScoreDownloadJob job ({ home.songsFolder(), "http://127.0.0.1:" + juce::String (listener.getBoundPort()) + "/", 2000 });
            ASSERT_TRUE (job.start (guitarPages, [&] (const ScoreDownloader::Report&) { reported = true; }));
            // The caller is back while the storage keeps the fetch waiting, and a second start waits its turn.
            EXPECT_TRUE (job.isBusy());
            EXPECT_FALSE (job.start (guitarPages, [&] (const ScoreDownloader::Report&) { reported = true; }));
        }
        // After the job is destroyed, pumping messages briefly must deliver no report, and no page
        // file appears.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        EXPECT_FALSE (reported);
        EXPECT_FALSE (home.songsFolder().getChildFile (guitarPages[0]).exists());
    }
}
