#include <gtest/gtest.h>
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "online/ConnectivityCheck.h"
#include "online/DeploymentConfig.h"

namespace
{
    struct PingCase { const char* text; bool online; };
    void PrintTo (const PingCase& c, std::ostream* os) { *os << "\"" << juce::String (c.text).replace ("\n", "\\n") << "\""; }

    class PingAnswers : public ::testing::TestWithParam<PingCase> {};

    TEST_P (PingAnswers, FirstLineOkInAnyCaseCountsAsConnected)
    {
        EXPECT_EQ (ConnectivityCheck::isPingAnswer (GetParam().text), GetParam().online) << GetParam().text;
    }

    INSTANTIATE_TEST_SUITE_P (Texts, PingAnswers, ::testing::Values (
        PingCase { "ok", true }, PingCase { "OK", true }, PingCase { "oK\nmore lines\n", true },
        PingCase { "ok\r\n", true }, PingCase { "", false }, PingCase { "no", false },
        PingCase { "okay", false }, PingCase { "\nok", false }));

    TEST (ControlDocument, ReadsTheEndpointThisVersionsInstructionAndTheLoggedInfo)
    {
        const auto document = ConnectivityCheck::parseControlDocument (
            R"({"auth_url": "http://a/login", "v4.0.0": {"action": "FORCE_upgrade", "msg1": "T", "msg2": "M"},
                "v3.0.0": {"action": "show_message"}, "notconinfo": [{"action": "a", "msg1": "b", "msg2": "c"}, {}]})", "v4.0.0");
        EXPECT_EQ (document.authUrl, "http://a/login");
        ASSERT_TRUE (document.instruction.has_value());
        EXPECT_TRUE (document.instruction->isForceUpgrade());
        EXPECT_FALSE (document.instruction->isShowMessage());
        EXPECT_EQ (document.instruction->msg1, "T");
        EXPECT_EQ (document.notConnectedInfo.size(), 2);
        EXPECT_EQ (document.notConnectedInfo[0].msg2, "c");

        const auto other = ConnectivityCheck::parseControlDocument (R"({"v4.0.0": "not an object"})", "v4.0.0");
        EXPECT_FALSE (other.instruction.has_value());
        EXPECT_EQ (other.authUrl, "");
    }

    class ConnectivityAgainstService : public ::testing::Test
    {
    protected:
        OnlineTestState state;
        LocalSongService service;
        RecordingPrompts prompts;

        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            unsetenv ("QV_LOGIN_URL");   // no operator setting unless a test makes one
        }
    };

    TEST_F (ConnectivityAgainstService, LoginEndpointSetByTheOperatorWinsOverTheDocuments)
    {
        setenv ("QV_LOGIN_URL", "https://login.operator.example/api", 1);
        service.writeBucketFile ("zorlplayer_control.json", R"({"auth_url": "http://elsewhere.example/login"})");
        ConnectivityCheck::runAtStartup (prompts);
        EXPECT_EQ (userState().gAuthUrl, "https://login.operator.example/api");
    }

    TEST_F (ConnectivityAgainstService, DocumentsLoginEndpointThatIsNotHttpIsRefused)
    {
        for (auto* address : { "file:///etc/passwd", "ftp://h/login", "javascript:alert(1)" })
        {
            service.writeBucketFile ("zorlplayer_control.json", juce::String (R"({"auth_url": ")") + address + R"("})");
            ConnectivityCheck::runAtStartup (prompts);
            EXPECT_EQ (userState().gAuthUrl, DeploymentConfig::defaultLoginEndpoint()) << address;
        }
    }

    TEST_F (ConnectivityAgainstService, PingServerReadsThePingFile)
    {
        EXPECT_TRUE (ConnectivityCheck::pingServer());
        service.writeBucketFile ("kestrumping.txt", "OK\nanything\n");
        EXPECT_TRUE (ConnectivityCheck::pingServer());
        service.writeBucketFile ("kestrumping.txt", "no");
        EXPECT_FALSE (ConnectivityCheck::pingServer());
        service.bucket().getChildFile ("kestrumping.txt").deleteFile();
        EXPECT_FALSE (ConnectivityCheck::pingServer());
    }

    TEST_F (ConnectivityAgainstService, OnlineStartTakesTheLoginEndpointFromTheControlDocument)
    {
        service.writeBucketFile ("zorlplayer_control.json", R"({"auth_url": "http://example.invalid/login", "notconinfo": [{"action": "x", "msg1": "a", "msg2": "b"}]})");
        ConnectivityCheck::runAtStartup (prompts);
        EXPECT_TRUE (userState().gHaveNetworkConnection);
        EXPECT_EQ (userState().gAuthUrl, "http://example.invalid/login");
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_TRUE (prompts.questions.isEmpty());
        EXPECT_FALSE (prompts.exitCode.has_value());
    }

    TEST_F (ConnectivityAgainstService, ShowMessageInAnyCaseShowsItsAlertAndLeavesNoEndpointWithoutAuthUrl)
    {
        service.writeBucketFile ("zorlplayer_control.json", R"({"v4.0.0": {"action": "Show_MESSAGE", "msg1": "A", "msg2": "B"}})");
        ConnectivityCheck::runAtStartup (prompts);
        ASSERT_EQ (prompts.alerts.size(), 1u);
        EXPECT_EQ (prompts.alerts[0].title, "A");
        EXPECT_EQ (prompts.alerts[0].text, "B");
        EXPECT_TRUE (prompts.alerts[0].modal);
        EXPECT_EQ (userState().gAuthUrl, "");
        EXPECT_FALSE (prompts.exitCode.has_value());
    }

    TEST_F (ConnectivityAgainstService, ForceUpgradeForThisVersionEndsWithZeroAfterItsAlert)
    {
        service.writeBucketFile ("zorlplayer_control.json", R"({"auth_url": "x", "v4.0.0": {"action": "force_upgrade", "msg1": "Old", "msg2": "Upgrade"}})");
        ConnectivityCheck::runAtStartup (prompts);
        ASSERT_EQ (prompts.alerts.size(), 1u);
        EXPECT_EQ (prompts.alerts[0].title, "Old");
        EXPECT_EQ (prompts.exitCode, 0);
    }

    TEST_F (ConnectivityAgainstService, InstructionsForAnotherVersionOrUnknownActionsDoNothing)
    {
        service.writeBucketFile ("zorlplayer_control.json",
                                 R"({"auth_url": "http://a/login", "v3.9.0": {"action": "force_upgrade", "msg1": "x", "msg2": "y"}})");
        ConnectivityCheck::runAtStartup (prompts);
        service.writeBucketFile ("zorlplayer_control.json", R"({"auth_url": "http://a/login", "v4.0.0": {"action": "dance", "msg1": "x"}})");
        ConnectivityCheck::runAtStartup (prompts);
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_FALSE (prompts.exitCode.has_value());
        EXPECT_EQ (userState().gAuthUrl, "http://a/login");
    }

    TEST_F (ConnectivityAgainstService, MissingControlDocumentKeepsTheDefaultEndpoint)
    {
        service.bucket().getChildFile ("zorlplayer_control.json").deleteFile();
        ConnectivityCheck::runAtStartup (prompts);
        EXPECT_EQ (userState().gAuthUrl, DeploymentConfig::defaultLoginEndpoint());
        EXPECT_TRUE (prompts.alerts.empty());
    }

    TEST_F (ConnectivityAgainstService, ControlDocumentThatIsNotJsonEmptiesTheEndpointSilently)
    {
        service.writeBucketFile ("zorlplayer_control.json", "{ not json");
        ConnectivityCheck::runAtStartup (prompts);
        EXPECT_EQ (userState().gAuthUrl, "");
        EXPECT_TRUE (prompts.alerts.empty());
    }

    struct OfflineCase { bool answerOk; std::optional<int> exitCode; };
    void PrintTo (const OfflineCase& c, std::ostream* os) { *os << (c.answerOk ? "ok" : "cancel"); }

    class OfflineStart : public ::testing::TestWithParam<OfflineCase> {};

    TEST_P (OfflineStart, AsksAndEndsWith234OnlyOnCancel)
    {
        OnlineTestState state;
        pointProgramAtNothing();
        RecordingPrompts prompts;
        prompts.answerOk = GetParam().answerOk;
        ConnectivityCheck::runAtStartup (prompts);
        unsetenv ("QV_STORAGE_BASE");

        EXPECT_FALSE (userState().gHaveNetworkConnection);
        ASSERT_EQ (prompts.questions.size(), 1);
        EXPECT_EQ (prompts.questions[0], "You do not have an internet connection");
        EXPECT_EQ (prompts.exitCode, GetParam().exitCode);
        EXPECT_EQ (userState().gAuthUrl, "");
    }

    INSTANTIATE_TEST_SUITE_P (Answers, OfflineStart, ::testing::Values (OfflineCase { false, 234 }, OfflineCase { true, std::nullopt }));
}
