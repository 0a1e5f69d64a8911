/*
 * Tests SongServiceJoinComponent against a local ScriptedHttpServer that serves a deployment
 * description at api/deployment. The component's confirm callback is replaced with one that counts
 * the requests, records the key fingerprint shown and answers at once with the fixture's accept
 * flag. The deployment environment variables are cleared for the fixture's life. The tests cover
 * confirming, refusing and failing joins, and the first-start offer that settings then mark as
 * done.
 */
#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "online/ServiceDeployment.h"
#include "online/SongServiceJoinComponent.h"
#include "../support/ScriptedHttpServer.h"
#include "../support/TestHome.h"
#include <cstdlib>

namespace
{
    bool pumpUntil (const std::function<bool()>& condition, int rounds = 1000)
    {
        // Checks the condition before each 5 ms round of the message loop, for at most rounds
        // rounds (about 5 s at the default), then checks once more for the result.
        for (int i = 0; i < rounds && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return condition();
    }

    /** The variables that point a development player elsewhere, cleared for the test's life. */
    struct NoDeploymentVariables
    {
        std::vector<std::pair<const char*, juce::String>> saved;
        NoDeploymentVariables()
        {
            for (auto* name : { "QV_STORAGE_BASE", "QV_LOGIN_URL", "QV_ENTITLEMENT_KEY" })
            {
                saved.emplace_back (name, juce::SystemStats::getEnvironmentVariable (name, {}));
                unsetenv (name);
            }
        }
        ~NoDeploymentVariables()
        {
            // A variable whose saved value was empty is left unset rather than restored as an
            // empty string.
            for (auto& [name, value] : saved)
                if (value.isNotEmpty())
                    setenv (name, value.toRawUTF8(), 1);
        }
    };

    struct SongServiceJoinWindow : ::testing::Test
    {
        // Declaration order builds the test home, then clears the variables, then starts the
        // server, and only then creates the join component. Destruction runs in reverse, so the
        // variables are restored after the component is gone.
        TestHome home;
        NoDeploymentVariables variables;
        ScriptedHttpServer server;
        SongServiceJoinComponent join;
        int asked = 0;
        juce::String fingerprintShown;
        bool accept = true;

        void SetUp() override
        {
            ASSERT_TRUE (server.isRunning());
            // Answers synchronously with accept, so a test decides the outcome before it clicks
            // Join.
            join.confirm = [this] (const ServiceDeployment& d, std::function<void (bool)> answer)
            {
                ++asked;
                fingerprintShown = d.keyFingerprint();
                answer (accept);
            };
            // Every address in the description points back at the local server. Joining the
            // server's base address leads to this description.
            const juce::String description = "{\"v\":1,\"name\":\"The Band\",\"storageBase\":\"" + server.baseAddress() + "bucket/\","
                "\"login\":\"" + server.baseAddress() + "api/login\",\"downloadLog\":\"" + server.baseAddress() + "api/downloadlog\","
                "\"web\":\"" + server.baseAddress() + "web/\",\"subscribe\":\"" + server.baseAddress() + "web/subscribe/\","
                "\"account\":\"" + server.baseAddress() + "web/account/\",\"entitlementKey\":\"11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=\"}";
            ScriptedHttpServer::Answer answer;
            answer.body.append (description.toRawUTF8(), description.getNumBytesAsUTF8());
            server.serve ("api/deployment", answer);
        }

        /** Types the address, clicks Join once and waits for the line under the field to give the outcome. */
        bool typeAndJoin (const juce::String& address)
        {
            const auto before = join.getStatusLabel().getText();
            join.getAddressField().setText (address, false);
            join.getJoinButton().triggerClick();
            // Waiting for a changed status that does not start with "Asking", with the button
            // enabled again, lets the wait end only when the attempt has finished.
            return pumpUntil ([this, before]
            {
                const auto now = join.getStatusLabel().getText();
                return now != before && ! now.startsWith ("Asking") && join.getJoinButton().isEnabled();
            });
        }
    };
}

TEST_F (SongServiceJoinWindow, JoiningShowsTheFingerprintAndKeepsTheServiceOnlyWhenConfirmed)
{
    // The first join is refused, so nothing is stored and the status reads "Not joined".
    accept = false;
    ASSERT_TRUE (typeAndJoin (server.baseAddress()));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (fingerprintShown, "21FE 31DF A154 A261 626B F854 046F D227 1B7B ED4B 6ABE 45AA 5887 7EF4 7F97 21B9");
    EXPECT_FALSE (ServiceDeployment::storedFile().exists());
    EXPECT_EQ (join.getStatusLabel().getText(), "Not joined");

    accept = true;
    ASSERT_TRUE (typeAndJoin (server.baseAddress()));
    EXPECT_EQ (asked, 2);
    const auto stored = ServiceDeployment::loadStored();
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->joinedFrom, server.baseAddress());
    EXPECT_TRUE (join.getStatusLabel().getText().startsWith ("Joined \"The Band\", key 21FE 31DF A154 A261"))
        << join.getStatusLabel().getText();

    // The window opened again shows the service joined.
    SongServiceJoinComponent reopened;
    // A new component fills its address field from the stored joinedFrom address.
    EXPECT_EQ (reopened.getAddressField().getText(), server.baseAddress());
}

TEST_F (SongServiceJoinWindow, AnAddressThatIsNotTrustedOrNotAServiceSaysWhyAndAsksNothing)
{
    // One address is outside the local server, and the other is a path the server does not serve.
    // The last failure's status carries the server's 404.
    for (const auto& address : { juce::String ("http://songs.example.org/"), server.baseAddress() + "nothing/" })
    {
        ASSERT_TRUE (typeAndJoin (address)) << address;
        EXPECT_TRUE (join.getStatusLabel().getText().isNotEmpty()) << address;
        EXPECT_FALSE (join.getStatusLabel().getText().startsWith ("Joined")) << address;
    }
    EXPECT_TRUE (join.getStatusLabel().getText().contains ("404")) << join.getStatusLabel().getText();
    EXPECT_EQ (asked, 0);
    EXPECT_FALSE (ServiceDeployment::storedFile().exists());
}

TEST_F (SongServiceJoinWindow, TheFirstStartOffersTheJoinOnceAndOnlyWhereNothingPointsElsewhere)
{
    juce::PropertiesFile settings (home.path().getChildFile ("join.settings"), SettingsStore::options());
    // A fresh settings file with none of the variables set means the join is offered.
    EXPECT_TRUE (SongServiceJoinComponent::shouldOfferJoin (settings));

    setenv ("QV_LOGIN_URL", "http://127.0.0.1:9/api/login", 1);
    EXPECT_FALSE (SongServiceJoinComponent::shouldOfferJoin (settings)) << "a development player pointed elsewhere";
    unsetenv ("QV_LOGIN_URL");

    // Opens the offer as a top-level window. It is found by its title and closed through
    // exitModalState, and after that settings record that it was offered.
    SongServiceJoinComponent::offerOnFirstStart (settings);
    const auto offerWindow = [] () -> juce::Component*
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w->getName() == SongServiceJoinComponent::windowTitle)
                return w;
        return nullptr;
    };
    auto* window = offerWindow();
    ASSERT_NE (window, nullptr);
    window->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([&] { return offerWindow() == nullptr; }));
    EXPECT_FALSE (SongServiceJoinComponent::shouldOfferJoin (settings)) << "asked once";
}
