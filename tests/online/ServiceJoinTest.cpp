#include <gtest/gtest.h>
#include "support/ScriptedHttpServer.h"
#include "support/TestHome.h"
#include "online/DeploymentConfig.h"
#include "online/ServiceDeployment.h"
#include <cstdlib>

namespace
{
    const juce::String serviceKey { "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=" };

    /** A description as a service publishes it, for the service at base. */
    juce::DynamicObject::Ptr descriptionFor (const juce::String& base)
    {
        juce::DynamicObject::Ptr d = new juce::DynamicObject();
        d->setProperty ("v", 1);
        d->setProperty ("name", "The Band's Songs");
        d->setProperty ("storageBase", "https://bucket.example.org/songs/");
        d->setProperty ("login", base + "api/login");
        d->setProperty ("downloadLog", base + "api/downloadlog");
        d->setProperty ("web", base + "web/");
        d->setProperty ("subscribe", base + "web/subscribe/");
        d->setProperty ("account", base + "web/account/");
        d->setProperty ("entitlementKey", serviceKey);
        return d;
    }

    ScriptedHttpServer::Answer jsonAnswer (const juce::var& json, int status = 200)
    {
        ScriptedHttpServer::Answer answer;
        const auto text = juce::JSON::toString (json);
        answer.body.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
        answer.contentType = "application/json";
        answer.status = status;
        return answer;
    }

    struct AddressCase { const char* address; bool trusted; };
    void PrintTo (const AddressCase& c, std::ostream* os) { *os << c.address; }

    class JoinAddress : public ::testing::TestWithParam<AddressCase> {};

    TEST_P (JoinAddress, OnlyHttpsOrThisComputerIsTrusted)
    {
        EXPECT_EQ (ServiceJoin::isTrustedAddress (ServiceJoin::descriptionAddress (GetParam().address)), GetParam().trusted);
    }

    INSTANTIATE_TEST_SUITE_P (Addresses, JoinAddress, ::testing::Values (
        AddressCase { "https://songs.example.org/", true },
        AddressCase { "songs.example.org", true },   // typed without a scheme: HTTPS
        AddressCase { "http://127.0.0.1:8917/", true },
        AddressCase { "http://127.8.9.10/", true },
        AddressCase { "http://localhost:8917", true },
        AddressCase { "http://[::1]:8917/", true },
        AddressCase { "http://songs.example.org/", false },
        AddressCase { "http://127.attacker.example/", false },
        AddressCase { "http://localhost.attacker.example/", false },
        AddressCase { "http://192.168.1.20:8917/", false },
        AddressCase { "https://user:secret@songs.example.org/", false },
        AddressCase { "ftp://songs.example.org/", false },
        AddressCase { "file:///etc/passwd", false },
        AddressCase { "", false }));

    TEST (JoinAddress, NamesTheDescriptionOnce)
    {
        EXPECT_EQ (ServiceJoin::descriptionAddress ("https://songs.example.org").toString (false), "https://songs.example.org/api/deployment");
        EXPECT_EQ (ServiceJoin::descriptionAddress ("https://songs.example.org/band/").toString (false), "https://songs.example.org/band/api/deployment");
        EXPECT_EQ (ServiceJoin::descriptionAddress ("https://songs.example.org/api/deployment").toString (false), "https://songs.example.org/api/deployment");
    }

    //==============================================================================
    class ServiceJoinAgainstServer : public ::testing::Test
    {
    protected:
        TestHome home;
        ScriptedHttpServer server;

        void SetUp() override
        {
            ASSERT_TRUE (server.isRunning());
            for (auto* name : { "QV_STORAGE_BASE", "QV_LOGIN_URL", "QV_DOWNLOAD_LOG_URL", "QV_SERVICE_WEB",
                                "QV_SUBSCRIBE_URL", "QV_ACCOUNT_URL", "QV_ENTITLEMENT_KEY" })
                unsetenv (name);
        }
    };

    TEST_F (ServiceJoinAgainstServer, AJoinedServiceIsWhereThePlayerGoesAndItsKeyIsPinned)
    {
        const auto base = server.baseAddress();
        server.serve ("api/deployment", jsonAnswer (juce::var (descriptionFor (base).get())));
        const auto joined = ServiceJoin::fetch (base);
        ASSERT_TRUE (joined.deployment.has_value()) << joined.error;
        EXPECT_EQ (joined.deployment->joinedFrom, base);
        // SHA-256 of the key's 32 bytes (as sha256sum gives it), in groups of four.
        EXPECT_EQ (joined.deployment->keyFingerprint(), "21FE 31DF A154 A261 626B F854 046F D227 1B7B ED4B 6ABE 45AA 5887 7EF4 7F97 21B9");

        EXPECT_EQ (DeploymentConfig::entitlementKey(), "") << "nothing is used before the join is stored";
        ASSERT_TRUE (joined.deployment->store().wasOk());
        EXPECT_EQ (DeploymentConfig::storageBase(), "https://bucket.example.org/songs/");
        EXPECT_EQ (DeploymentConfig::defaultLoginEndpoint(), base + "api/login");
        EXPECT_EQ (DeploymentConfig::configuredLoginEndpoint(), base + "api/login");
        EXPECT_EQ (DeploymentConfig::downloadLogAddress(), base + "api/downloadlog");
        EXPECT_EQ (DeploymentConfig::serviceWebAddress(), base + "web/");
        EXPECT_EQ (DeploymentConfig::accountPage(), base + "web/account/");
        EXPECT_EQ (DeploymentConfig::entitlementKey(), serviceKey);
        EXPECT_EQ (DeploymentConfig::joinedServiceName(), "The Band's Songs");

        // A variable still overrides for development.
        setenv ("QV_ENTITLEMENT_KEY", "a developer's key", 1);
        EXPECT_EQ (DeploymentConfig::entitlementKey(), "a developer's key");
        unsetenv ("QV_ENTITLEMENT_KEY");
    }

    TEST_F (ServiceJoinAgainstServer, ADescriptionThatDoesNotHoldIsRefusedAndNothingIsStored)
    {
        const auto base = server.baseAddress();
        struct Case { const char* what; std::function<juce::var()> answer; int status; };
        const Case cases[] = {
            { "a key of 31 bytes", [&] { auto d = descriptionFor (base); d->setProperty ("entitlementKey", juce::Base64::toBase64 (juce::String::repeatedString ("k", 31))); return juce::var (d.get()); }, 200 },
            { "no key", [&] { auto d = descriptionFor (base); d->removeProperty ("entitlementKey"); return juce::var (d.get()); }, 200 },
            { "a login that is a file", [&] { auto d = descriptionFor (base); d->setProperty ("login", "file:///home/login.json"); return juce::var (d.get()); }, 200 },
            { "a bucket with a password in it", [&] { auto d = descriptionFor (base); d->setProperty ("storageBase", "https://me:pw@bucket.example.org/"); return juce::var (d.get()); }, 200 },
            { "another format", [&] { auto d = descriptionFor (base); d->setProperty ("v", 2); return juce::var (d.get()); }, 200 },
            { "not an object", [] { return juce::var ("hello"); }, 200 },
            { "an error status", [&] { return juce::var (descriptionFor (base).get()); }, 503 },
        };
        for (const auto& c : cases)
        {
            server.serve ("api/deployment", jsonAnswer (c.answer(), c.status));
            const auto joined = ServiceJoin::fetch (base);
            EXPECT_FALSE (joined.deployment.has_value()) << c.what;
            EXPECT_TRUE (joined.error.isNotEmpty()) << c.what;
        }
        EXPECT_FALSE (ServiceDeployment::storedFile().exists());
        EXPECT_EQ (DeploymentConfig::entitlementKey(), "");
    }

    TEST_F (ServiceJoinAgainstServer, AnUntrustedAddressIsNeverAsked)
    {
        const auto address = server.baseAddress().replace ("127.0.0.1", "127.0.0.1.nip.example");
        const auto joined = ServiceJoin::fetch (address);
        EXPECT_FALSE (joined.deployment.has_value());
        EXPECT_TRUE (joined.error.contains ("HTTPS")) << joined.error;
        EXPECT_EQ (server.requestsFor ("api/deployment"), 0);
    }

    TEST_F (ServiceJoinAgainstServer, AStoredDescriptionThatWasTamperedWithIsIgnored)
    {
        const auto base = server.baseAddress();
        server.serve ("api/deployment", jsonAnswer (juce::var (descriptionFor (base).get())));
        const auto joined = ServiceJoin::fetch (base);
        ASSERT_TRUE (joined.deployment.has_value());
        ASSERT_TRUE (joined.deployment->store().wasOk());
        ServiceDeployment::storedFile().replaceWithText (ServiceDeployment::storedFile().loadFileAsString()
                                                             .replace (serviceKey, "c2hvcnQ="));
        EXPECT_EQ (DeploymentConfig::entitlementKey(), "");
        EXPECT_EQ (DeploymentConfig::storageBase(), "http://127.0.0.1:8917/bucket/");
    }
}
