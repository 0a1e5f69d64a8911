/*
 * Tests the login in four layers. The pure LoginProtocol helpers are checked with parameterised
 * cases: truth of answer members, base64 request encoding, level derivation and status texts.
 * LoginService is run against the service's demo accounts or fixed answers served from its bucket,
 * checking return codes, user-state flags, and what reaches settings, the credential store and the
 * log. LoginButtonController is driven through a view that records every call, and the system
 * credential store is tried without a session bus. Results seen: a level of 0 or more on success,
 * -1 when not logged in, -2 when refused, -3 for an unusable endpoint.
 */
#include <gtest/gtest.h>
#include "InMemoryCredentialStore.h"
#include "LoginServiceFixture.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "support/TestHome.h"
#include "base/PlayerLog.h"
#include "base/SettingsStore.h"
#include "online/LoginButtonController.h"
#include "online/LoginService.h"

namespace
{
    struct TruthCase { juce::var member; bool isTrue; };
    // PrintTo lets gtest print a failing case as "member is true/false" instead of raw bytes.
    void PrintTo (const TruthCase& c, std::ostream* os) { *os << c.member.toString() << (c.isTrue ? " is true" : " is false"); }

    class MemberTruth : public ::testing::TestWithParam<TruthCase> {};

    TEST_P (MemberTruth, TrueForTrueNonZeroNumbersAndYesWords)
    {
        EXPECT_EQ (LoginProtocol::isTrue (GetParam().member), GetParam().isTrue) << GetParam().member.toString();
    }

    // Numbers are true when non-zero (2.5 counts) and strings are trimmed, so " 7 " and " YES "
    // are true. "1x" is neither a number nor a yes word, and empty text and a void var are false.
    INSTANTIATE_TEST_SUITE_P (Members, MemberTruth, ::testing::Values (
        TruthCase { true, true }, TruthCase { false, false }, TruthCase { 1, true }, TruthCase { 0, false },
        TruthCase { 2.5, true }, TruthCase { "1", true }, TruthCase { " 7 ", true }, TruthCase { "0", false },
        TruthCase { "true", true }, TruthCase { " YES ", true }, TruthCase { "no", false }, TruthCase { "", false },
        TruthCase { "1x", false }, TruthCase { juce::var(), false }));

    TEST (LoginRequest, EncodesNameAndPasswordAsBase64OfUtf8)
    {
        // Seven bytes fill two base64 groups with one byte over, hence the "==" padding.
        EXPECT_EQ (LoginProtocol::base64 ("nouser\n"), "bm91c2VyCg==");
        // The two UTF-8 bytes of one accented character encode to three characters and one '=',
        // showing the encoding works on UTF-8 bytes.
        EXPECT_EQ (LoginProtocol::base64 (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"))), "w6k=");
        const auto url = LoginProtocol::requestUrl ("http://h/login", "ab", "c d").toString (true);
        // "ab" encodes to "YWI=", and its '=' appears escaped as %3D in the query. "c d" becomes
        // "YyBk", so the space never reaches the address.
        EXPECT_EQ (url, "http://h/login?username64=YWI%3D&password64=YyBk");
    }

    struct LevelCase { const char* body; int level; };
    void PrintTo (const LevelCase& c, std::ostream* os) { *os << "level " << c.level << " from " << c.body; }

    class LevelDerivation : public ::testing::TestWithParam<LevelCase> {};

    TEST_P (LevelDerivation, HighestFlagWinsAndAdministratorIsAlways99)
    {
        EXPECT_EQ (LoginProtocol::parseAnswer (GetParam().body).level(), GetParam().level) << GetParam().body;
    }

    // The highest levN flag wins, whatever order it comes in (lev2 and lev4 give 4) and whether
    // set by "yes" or 1. A true isadmin gives 99 even beside lev4, and a bare status or non-JSON
    // gives 0.
    INSTANTIATE_TEST_SUITE_P (Answers, LevelDerivation, ::testing::Values (
        LevelCase { R"({"status":"ok"})", 0 }, LevelCase { R"({"lev1":true})", 1 },
        LevelCase { R"({"lev2":true,"lev4":true,"isadmin":false})", 4 }, LevelCase { R"({"lev3":"yes","lev1":1})", 3 },
        LevelCase { R"({"isadmin":true})", 99 }, LevelCase { R"({"isadmin":"1","lev4":true})", 99 },
        LevelCase { "not json", 0 }));

    struct StatusTextCase { int level; const char* text; };
    void PrintTo (const StatusTextCase& c, std::ostream* os) { *os << "level " << c.level; }

    class StatusTexts : public ::testing::TestWithParam<StatusTextCase> {};

    TEST_P (StatusTexts, NameTheUserAndLevel)
    {
        EXPECT_EQ (LoginProtocol::loginStatusText (GetParam().level, "Ann"), GetParam().text);
    }

    // Every negative level reads "Not logged in". Levels 0, 1, 2 and 99 have names with a trailing
    // space; 3 and 4 are shown by number.
    INSTANTIATE_TEST_SUITE_P (Levels, StatusTexts, ::testing::Values (
        StatusTextCase { -1, "Not logged in" }, StatusTextCase { -3, "Not logged in" },
        StatusTextCase { 0, "Logged in as 'Ann' - FREE TRIAL " }, StatusTextCase { 1, "Logged in as 'Ann' - Basic Subscriber " },
        StatusTextCase { 2, "Logged in as 'Ann' - Pro User " }, StatusTextCase { 3, "Logged in as 'Ann' at level 3" },
        StatusTextCase { 4, "Logged in as 'Ann' at level 4" }, StatusTextCase { 99, "Logged in as 'Ann' - Administrator " }));

    // Counts onLoggedIn calls so the tests can tell a successful login from a failed one.
    class LoginAgainstService : public LoginServiceFixture
    {
    protected:
        int loggedInCalls = 0;

        void SetUp() override
        {
            LoginServiceFixture::SetUp();
            // If the fixture's ASSERT failed, login was never created, so setting its callback
            // must be skipped.
            if (HasFatalFailure())
                return;
            login->onLoggedIn = [this] { ++loggedInCalls; };
        }

        /** Serves a fixed login answer from the bucket and points the login there. */
        void answerWith (const juce::String& body)
        {
            // Serving a fixed file from the bucket lets any answer body be tried without login
            // logic on the service.
            service.writeBucketFile ("login.json", body);
            userState().gAuthUrl = service.address() + "bucket/login.json";
        }

        juce::String settingsText() const { return settings->getFile().loadFileAsString(); }
    };

    TEST_F (LoginAgainstService, DemoAccountsLogInAtTheirLevels)
    {
        const std::vector<std::pair<const char*, int>> accounts {
            { "demo-free", 0 }, { "demo-basic", 1 }, { "demo-pro", 2 }, { "demo-lev3", 3 }, { "demo-lev4", 4 }, { "demo-admin", 99 } };
        const std::map<juce::String, juce::String> passwords {
            { "demo-free", "free-demo-pw" }, { "demo-basic", "basic-demo-pw" }, { "demo-pro", "pro-demo-pw" },
            { "demo-lev3", "lev3-demo-pw" }, { "demo-lev4", "lev4-demo-pw" }, { "demo-admin", "admin-demo-pw" } };
        // Each account must log in at its own level, with no alert, and onLoggedIn fires once per
        // success: six in all.
        for (auto& [name, level] : accounts)
            EXPECT_EQ (login->doUserLogin (name, passwords.at (name), false), level) << name;
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_EQ (loggedInCalls, 6);
    }

    TEST_F (LoginAgainstService, SuccessKeepsNameAndLevelInSettingsAndPasswordOnlyInTheCredentialStore)
    {
        const auto logFolder = home.path().getChildFile ("logs");
        // The log is opened around the login and shut down before reading, so its file holds
        // everything written.
        PlayerLog::create (logFolder, juce::Time::getCurrentTime());
        EXPECT_EQ (login->doUserLogin ("demo-pro", "pro-demo-pw", false), 2);
        PlayerLog::shutdown();

        EXPECT_EQ (settings->getValue ("tavo_username"), "demo-pro");
        EXPECT_EQ (settings->getIntValue ("tavo_userLevel"), 2);
        EXPECT_EQ (credentials.lookup ("demo-pro"), "pro-demo-pw");
        EXPECT_EQ (userState().gUserName, "Demo Pro");
        EXPECT_TRUE (userState().gCap1);
        EXPECT_TRUE (userState().gScoreGroup1);

        // Neither the settings file nor the single log file may hold the password, its base64 form
        // or the query's parameter name. The last means the full request address is never written
        // out.
        for (auto& text : { settingsText(), logFolder.findChildFiles (juce::File::findFiles, false)[0].loadFileAsString() })
        {
            EXPECT_FALSE (text.contains ("pro-demo-pw"));
            EXPECT_FALSE (text.contains (LoginProtocol::base64 ("pro-demo-pw")));
            EXPECT_FALSE (text.contains ("password64"));
        }
    }

    TEST_F (LoginAgainstService, LogNamesTheEndpointAndLevelButNeitherPasswordNorEmail)
    {
        const auto logFolder = home.path().getChildFile ("logs");
        PlayerLog::create (logFolder, juce::Time::getCurrentTime());
        EXPECT_EQ (login->doUserLogin ("demo-pro", "pro-demo-pw", false), 2);
        PlayerLog::shutdown();

        const auto log = logFolder.findChildFiles (juce::File::findFiles, false)[0].loadFileAsString();
        EXPECT_TRUE (log.contains ("login request to " + service.address() + "api/login")) << log;
        EXPECT_TRUE (log.contains ("level = 2"));
        // The log names the endpoint and level but holds no "@localhost" text and no word "email".
        EXPECT_FALSE (log.contains ("@localhost"));
        EXPECT_FALSE (log.contains ("email"));
        EXPECT_FALSE (log.contains ("pro-demo-pw"));
    }

    TEST_F (LoginAgainstService, EndpointThatIsNotHttpIsNeverAsked)
    {
        // A local file holding a welcome answer: read as the login service, it would log anyone in.
        const auto answer = home.path().getChildFile ("answer.json");
        answer.replaceWithText (R"({"status": "ok", "lev2": true})");
        // A file URL, an ftp address and an empty address each give -3 with no alert and no
        // onLoggedIn call.
        for (auto endpoint : { juce::URL (answer).toString (false), juce::String ("ftp://127.0.0.1/login"), juce::String() })
        {
            userState().gAuthUrl = endpoint;
            EXPECT_EQ (login->doUserLogin ("u", "p", false), -3) << endpoint;
        }
        EXPECT_TRUE (prompts.alerts.empty());
        EXPECT_EQ (loggedInCalls, 0);
    }

    TEST_F (LoginAgainstService, StatusOkInAnyCaseSucceedsAndLongerWordsFail)
    {
        // "OK" in capitals succeeds at level 1. "okay" fails with -2, and the alert's title is
        // that status word.
        answerWith (R"({"status":"OK","lev1":true})");
        EXPECT_EQ (login->doUserLogin ("u", "p", false), 1);
        answerWith (R"({"status":"okay","error":"no","lev1":true})");
        EXPECT_EQ (login->doUserLogin ("u", "p", false), -2);
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "okay" }));
    }

    TEST_F (LoginAgainstService, ValuesTheSettingsCouldNotSaveAgainAreNotKept)
    {
        // On saving, the framework's XML reader never finished on a value holding this.
        const juce::String hostile ("<a><?x?>b</a>");
        // Set before the loop and unset after it. The checks inside are EXPECTs, so a failure
        // still reaches the unset.
        setenv ("QV_ENTITLEMENT_KEY", "a deployment key (the entitlement is verified only when used)", 1);
        struct Case { const char* what; juce::String name, entitlement; };
        for (const auto& c : { Case { "user name", hostile, "signed" }, Case { "entitlement", "u", hostile } })
        {
            // Each case puts the hostile text in either the user name or the entitlement. Login
            // still returns 1 and saves the level. The hostile value reads back empty from
            // settings, a hostile name gets no stored password, and the settings still save.
            // Logging out between cases starts the next one clean.
            answerWith (R"({"status":"ok","lev1":true,"entitlement":")" + c.entitlement + "\"}");
            EXPECT_EQ (login->doUserLogin (c.name, "p", false), 1) << c.what;
            EXPECT_EQ (settings->getValue (LoginService::userNameKey), c.name == hostile ? "" : c.name) << c.what;
            EXPECT_EQ (credentials.lookup (c.name).isEmpty(), c.name == hostile) << c.what;
            EXPECT_EQ (settings->getValue (LoginService::entitlementKey), c.entitlement == hostile ? "" : c.entitlement) << c.what;
            EXPECT_EQ (settings->getIntValue ("tavo_userLevel"), 1) << c.what;
            EXPECT_TRUE (settings->save()) << c.what;
            login->doUserLogout();
        }
        unsetenv ("QV_ENTITLEMENT_KEY");
    }

    TEST_F (LoginAgainstService, RefusedLoginStillTakesNameAndFlagsFromTheAnswer)
    {
        // cap2 and scoreGroup2 are set beforehand and end up false: flags are replaced from the
        // answer, not merged. This holds even when the login is refused.
        userState().gCap2 = userState().gScoreGroup2 = true;
        answerWith (R"({"status":"denied","error":"bad","cap1":true,"user":{"data":{"user_nicename":"Zed"}}})");
        EXPECT_EQ (login->doUserLogin ("u", "p", false), -2);
        EXPECT_EQ (userState().gUserName, "Zed");
        EXPECT_TRUE (userState().gCap1);
        EXPECT_FALSE (userState().gCap2);
        EXPECT_FALSE (userState().gScoreGroup2);
        EXPECT_EQ (loggedInCalls, 0);
    }

    TEST_F (LoginAgainstService, AnswerWithoutStatusOrErrorIsTheUnreachableServiceAlert)
    {
        // An HTML body has neither status nor error, so it gives serviceBusy with one alert, and
        // gShowingAlert is cleared again afterwards.
        answerWith ("<html>not an answer</html>");
        EXPECT_EQ (login->doUserLogin ("u", "p", false), LoginProtocol::serviceBusy);
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "Sorry - could not access the login service." }));
        EXPECT_FALSE (userState().gShowingAlert);
    }

    TEST_F (LoginAgainstService, OfflineAndUnreachableResults)
    {
        userState().gAuthUrl = "";
        // An empty address gives -3 while online. Once the network flag is off the result is -1,
        // even though the address is still empty.
        EXPECT_EQ (login->doUserLogin ("u", "p", false), -3);
        userState().gHaveNetworkConnection = false;
        EXPECT_EQ (login->doUserLogin ("u", "p", false), -1);
        EXPECT_TRUE (prompts.alerts.empty());
    }

    TEST_F (LoginAgainstService, RefusedStoredLoginAlertsOnceForgetsTheDetailsAndShowsNoDialog)
    {
        // Stored details with a wrong password give -2 and one alert. The prepared dialog entries
        // are never used, and both the stored name and the stored password are removed.
        settings->setValue ("tavo_username", "demo-pro");
        credentials.store ("demo-pro", "an old password");
        prompts.dialogEntries = { { "demo-pro", "pro-demo-pw" } };

        EXPECT_EQ (login->getUserLevel (false, true), -2);
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "It was not possible to login using the saved details" }));
        EXPECT_EQ (prompts.dialogsShown, 0);
        EXPECT_EQ (settings->getValue ("tavo_username"), "");
        EXPECT_TRUE (credentials.passwords.empty());
        EXPECT_LT (userState().gUserLevel, 0);
        EXPECT_FALSE (userState().gShowingAlert);
    }

    TEST_F (LoginAgainstService, StoredDetailsLogInWithoutTheDialog)
    {
        // Stored details log in without a dialog. A second call with true as the first argument,
        // made while at level 4, also shows none.
        settings->setValue ("tavo_username", "demo-lev4");
        credentials.store ("demo-lev4", "lev4-demo-pw");
        EXPECT_EQ (login->getUserLevel (false, true), 4);
        EXPECT_EQ (userState().gUserLevel, 4);
        EXPECT_EQ (login->getUserLevel (true, true), 4);
        EXPECT_EQ (prompts.dialogsShown, 0);
    }

    TEST_F (LoginAgainstService, DialogComesBackAfterARefusalUntilTheLoginWorks)
    {
        // A wrong password raises the "error" alert and brings the dialog back. The second entry
        // succeeds, so two dialogs are shown in all.
        prompts.dialogEntries = { { "demo-basic", "wrong" }, { "demo-basic", "basic-demo-pw" } };
        EXPECT_EQ (login->getUserLevel (true, true), 1);
        EXPECT_EQ (prompts.dialogsShown, 2);
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "error" }));
        EXPECT_EQ (userState().gUserLevel, 1);
    }

    TEST_F (LoginAgainstService, CancelledDialogLeavesTheLevel)
    {
        // With no dialog entries prepared, both calls give -1 and dialogsShown stays 0.
        EXPECT_EQ (login->getUserLevel (true, true), -1);
        EXPECT_EQ (login->getUserLevel (false, false), -1);
        EXPECT_EQ (prompts.dialogsShown, 0);
    }

    TEST_F (LoginAgainstService, LogoutForgetsTheDetailsButKeepsTheFlags)
    {
        prompts.dialogEntries = { { "demo-lev4", "lev4-demo-pw" } };
        ASSERT_EQ (login->getUserLevel (true, true), 4);
        // Logout returns -1 and drops the level, the stored name, the level key and the password.
        // The caps, score groups and display name from the last answer stay.
        EXPECT_EQ (login->doUserLogout(), -1);
        EXPECT_EQ (userState().gUserLevel, -1);
        EXPECT_TRUE (userState().gCap2);
        EXPECT_TRUE (userState().gScoreGroup2);
        EXPECT_EQ (userState().gUserName, "Demo Four");
        EXPECT_FALSE (settings->containsKey ("tavo_username"));
        EXPECT_FALSE (settings->containsKey ("tavo_userLevel"));
        EXPECT_TRUE (credentials.passwords.empty());
    }

    TEST_F (LoginAgainstService, PasswordLeftInSettingsByAnOlderVersionIsRemoved)
    {
        // A password left under the old settings key is removed by the next successful login.
        settings->setValue ("tavo_password", "legacy");
        ASSERT_EQ (login->doUserLogin ("demo-free", "free-demo-pw", false), 0);
        EXPECT_FALSE (settingsText().contains ("legacy"));
    }

    TEST_F (LoginAgainstService, WithoutACredentialStoreNothingIsKeptAndTheNextStartAsks)
    {
        // With NoCredentialStore the login still succeeds, but the password goes nowhere. A later
        // stored-login attempt then gives -1 silently, with no alert.
        NoCredentialStore none;
        LoginService noStore (*settings, none, prompts);
        ASSERT_EQ (noStore.doUserLogin ("demo-pro", "pro-demo-pw", false), 2);
        EXPECT_FALSE (settingsText().contains ("pro-demo-pw"));

        userState().gUserLevel = -1;
        EXPECT_EQ (noStore.getUserLevel (false, true), -1);
        EXPECT_TRUE (prompts.alerts.empty());
    }

    //==============================================================================
    struct RecordingLoginView : public LoginView
    {
        // Records every view call; menuLevels and controlLevels keep each level in order so the
        // sequence can be checked.
        juce::String caption, status;
        std::vector<int> menuLevels, controlLevels;
        int idColumns = 0;

        void setLoginCaption (const juce::String& c) override { caption = c; }
        void setLoginStatus (const juce::String& s) override { status = s; }
        void setMenuBarForLevel (int level) override { menuLevels.push_back (level); }
        void showIdColumn() override { ++idColumns; }
        void showControlsForLevel (int level) override { controlLevels.push_back (level); }
    };

    class LoginButton : public LoginAgainstService
    {
    protected:
        RecordingLoginView view;
        std::unique_ptr<LoginButtonController> button;

        void SetUp() override
        {
            LoginAgainstService::SetUp();
            // The controller is built after the base SetUp, on the same login service, prompts and
            // recording view.
            button = std::make_unique<LoginButtonController> (*login, prompts, view);
        }
    };

    TEST_F (LoginButton, LogsInSwitchesTheMenuAndLogsOutAfterTheQuestion)
    {
        // The admin logs in from the dialog: caption "Logout", administrator status, menu set for
        // 99 and the id column shown once.
        prompts.dialogEntries = { { "demo-admin", "admin-demo-pw" } };
        button->loginButtonPressed();
        EXPECT_EQ (view.caption, "Logout");
        EXPECT_EQ (view.status, "Logged in as 'Demo Admin' - Administrator ");
        EXPECT_EQ (view.menuLevels, std::vector<int> ({ 99 }));
        EXPECT_EQ (view.idColumns, 1);

        // Declining the logout question leaves level 99. Accepting it logs out, and both presses
        // asked the same question.
        prompts.answerOk = false;
        button->loginButtonPressed();
        EXPECT_EQ (userState().gUserLevel, 99);

        prompts.answerOk = true;
        button->loginButtonPressed();
        EXPECT_EQ (prompts.questions, juce::StringArray ({ "Logout Window..", "Logout Window.." }));
        EXPECT_EQ (userState().gUserLevel, -1);
        EXPECT_EQ (view.caption, "Login");
        EXPECT_EQ (view.status, "Not logged in");
        EXPECT_EQ (view.menuLevels.back(), -1);
        // The administrator's controls come at the login and go at the logout, not at a later view change.
        EXPECT_EQ (view.controlLevels, std::vector<int> ({ 99, -1 }));
    }

    TEST_F (LoginButton, UnreachableServiceWarnsOrLogsOutForPlayerTypeTwo)
    {
        settings->setValue ("tavo_username", "demo-pro");
        credentials.store ("demo-pro", "pro-demo-pw");
        // Stored details with an empty address give one "no internet" alert and the caption stays
        // "Login".
        userState().gAuthUrl = "";
        button->loginButtonPressed();
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "You do not have an internet connection right now." }));
        EXPECT_EQ (view.caption, "Login");

        userState().gUserLevel = -1;
        // For player type 2 a second press adds no alert and forgets the stored name instead.
        appShell().gPlayerType = 2;
        button->loginButtonPressed();
        EXPECT_EQ (prompts.alerts.size(), 1u);
        EXPECT_FALSE (settings->containsKey ("tavo_username"));
    }

    TEST_F (LoginButton, StartUpLogsTheStoredUserInOnlyAfterAFetchedSongList)
    {
        settings->setValue ("tavo_username", "demo-pro");
        credentials.store ("demo-pro", "pro-demo-pw");
        // With false the stored user is not logged in. With true the stored user logs in at 2, and
        // the controls are set for -1 and then 2.
        button->loginAtStartup (false);
        EXPECT_EQ (view.caption, "Login");
        EXPECT_EQ (userState().gUserLevel, -1);

        button->loginAtStartup (true);
        EXPECT_EQ (view.caption, "Logout");
        EXPECT_EQ (view.status, "Logged in as 'Demo Pro' - Pro User ");
        EXPECT_EQ (userState().gUserLevel, 2);
        EXPECT_EQ (view.controlLevels, std::vector<int> ({ -1, 2 }));
    }
}

namespace
{
    TEST (SystemCredentialStore, KeepsNothingWithoutASessionBus)
    {
        // The session-bus variable is saved and removed so the store has no bus. Then storing
        // fails and lookup returns empty, and the variable is put back only if it had a value.
        const auto previous = juce::SystemStats::getEnvironmentVariable ("DBUS_SESSION_BUS_ADDRESS", {});
        unsetenv ("DBUS_SESSION_BUS_ADDRESS");
        SecretServiceCredentialStore store;
        EXPECT_FALSE (store.store ("someone", "secret"));
        EXPECT_EQ (store.lookup ("someone"), "");
        if (previous.isNotEmpty())
            setenv ("DBUS_SESSION_BUS_ADDRESS", previous.toRawUTF8(), 1);
    }
}
