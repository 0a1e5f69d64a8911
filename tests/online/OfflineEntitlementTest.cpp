/*
 * Tests how the player grants play rights offline from a signed entitlement token, and when it
 * refuses them. The first group calls OfflineEntitlement::check directly with tokens that a
 * test-owned Ed25519 key signs, tampers with or splices. The later groups use OfflineGrace, which
 * logs a stored user in against the local song service and then points login at an unreachable
 * address. Those tests then read the shared user state, the settings file, the credential store,
 * the log and a recording view. They check that a valid stored entitlement keeps subscriber songs
 * playable while downloads, the menu and operator controls stay locked.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include "InMemoryCredentialStore.h"
#include "LoginServiceFixture.h"
#include "LocalSongService.h"
#include "OnlineTestState.h"
#include "RecordingPrompts.h"
#include "support/TestHome.h"
#include "base/PlayerLog.h"
#include "base/SettingsStore.h"
#include "library/SongListModel.h"
#include "online/LoginButtonController.h"
#include "online/LoginService.h"
#include "online/OfflineEntitlement.h"
#include "support/ScriptedHttpServer.h"

namespace
{
    /** An Ed25519 key pair of the test's own, signing entitlements as the service does. */
    class TestSigningKey
    {
    public:
        // Each instance generates a fresh key pair, so two instances in one test give unrelated
        // keys, and one of them can act as a foreign signer.
        TestSigningKey()
        {
            auto* context = EVP_PKEY_CTX_new_id (EVP_PKEY_ED25519, nullptr);
            EVP_PKEY_keygen_init (context);
            EVP_PKEY_keygen (context, &key);
            EVP_PKEY_CTX_free (context);
        }
        // Copying is deleted because two copies would hold the same EVP_PKEY pointer and the
        // destructor would free it twice.
        ~TestSigningKey() { EVP_PKEY_free (key); }
        TestSigningKey (const TestSigningKey&) = delete;
        TestSigningKey& operator= (const TestSigningKey&) = delete;

        // The raw Ed25519 public key is 32 bytes, so its Base64 form is 44 characters; this is the
        // form that check and QV_ENTITLEMENT_KEY take.
        juce::String publicKeyBase64() const
        {
            unsigned char raw[32];
            size_t length = sizeof (raw);
            EVP_PKEY_get_raw_public_key (key, raw, &length);
            return juce::Base64::toBase64 (raw, length);
        }

        // The digest is passed as null because Ed25519 signs the whole message in one pass; the
        // result is always 64 bytes, which is why the buffer is sized to 64 up front.
        juce::MemoryBlock signatureOf (const juce::MemoryBlock& message) const
        {
            juce::MemoryBlock signature (64);
            size_t length = signature.getSize();
            auto* context = EVP_MD_CTX_new();
            EVP_DigestSignInit (context, nullptr, nullptr, nullptr, key);
            EVP_DigestSign (context, static_cast<unsigned char*> (signature.getData()), &length,
                            static_cast<const unsigned char*> (message.getData()), message.getSize());
            EVP_MD_CTX_free (context);
            return signature;
        }

        /** PAYLOAD64.SIGNATURE64 over the payload text's UTF-8 bytes. */
        juce::String token (const juce::String& payload) const
        {
            // Only the UTF-8 bytes without a terminator are signed, so the signature covers
            // exactly the bytes that get Base64-encoded into the token's first part.
            const juce::MemoryBlock bytes (payload.toRawUTF8(), payload.getNumBytesAsUTF8());
            const auto signature = signatureOf (bytes);
            return juce::Base64::toBase64 (bytes.getData(), bytes.getSize()) + "."
                   + juce::Base64::toBase64 (signature.getData(), signature.getSize());
        }

    private:
        EVP_PKEY* key = nullptr;
    };

    // Payload times are whole seconds since the epoch, while juce::Time works in milliseconds;
    // this is why tests compare expires * 1000.
    juce::int64 nowSeconds() { return juce::Time::currentTimeMillis() / 1000; }

    // The JSON is built by concatenation and the user is not escaped, so callers pass plain names.
    // The id and capability fields are fixed, version defaults to 1, and issued defaults to the
    // current second.
    juce::String payloadFor (const juce::String& user, int level, juce::int64 expires, int version = 1,
                             std::optional<juce::int64> issued = std::nullopt)
    {
        return "{\"v\":" + juce::String (version) + ",\"user\":\"" + user + "\",\"id\":3,\"level\":" + juce::String (level)
               + ",\"cap1\":true,\"cap2\":false,\"cap3\":false,\"scoregroup1\":true,\"scoregroup2\":false,\"issued\":"
               + juce::String (issued.value_or (nowSeconds())) + ",\"expires\":" + juce::String (expires) + "}";
    }

    /** A copy of the token whose payload says another level, with the signature left as it was. */
    juce::String withPayloadChanged (const juce::String& token, const juce::String& from, const juce::String& to)
    {
        // Only the part before the first dot is decoded, edited as text and re-encoded, and the
        // original signature is appended unchanged. The result is rejected only if check verifies
        // the signature against the decoded payload.
        juce::MemoryOutputStream payload;
        juce::Base64::convertFromBase64 (payload, token.upToFirstOccurrenceOf (".", false, false));
        const auto changed = payload.toString().replace (from, to);
        return juce::Base64::toBase64 (changed.toRawUTF8(), changed.getNumBytesAsUTF8()) + "."
               + token.fromFirstOccurrenceOf (".", false, false);
    }

    //==============================================================================
    TEST (OfflineEntitlementCheck, GrantsTheSignedLevelUntilItsExpiry)
    {
        TestSigningKey key;
        const auto expires = nowSeconds() + 86400;
        // A day ahead of now and signed by the key whose public half is passed, for the same user
        // name, this is the one accepted case. The returned expiry must match the signed seconds
        // exactly, scaled to milliseconds.
        const auto grant = OfflineEntitlement::check (key.token (payloadFor ("anna", 2, expires)), key.publicKeyBase64(),
                                                      "anna", juce::Time::getCurrentTime());
        ASSERT_TRUE (grant.has_value());
        EXPECT_EQ (grant->level, 2);
        EXPECT_EQ (grant->user, "anna");
        EXPECT_EQ (grant->expires.toMilliseconds(), expires * 1000);
    }

    // Each case builds its token from the trusted key k, or from the unrelated key o when the
    // point is a foreign signer.
    struct RejectionCase { const char* what; std::function<juce::String (const TestSigningKey& key, const TestSigningKey& other)> token; };
    // gtest prints this description in place of the struct's bytes when naming or reporting a
    // case.
    void PrintTo (const RejectionCase& c, std::ostream* os) { *os << c.what; }

    class OfflineEntitlementRejection : public ::testing::TestWithParam<RejectionCase> {};

    TEST_P (OfflineEntitlementRejection, GrantsNothing)
    {
        TestSigningKey key, other;
        // Every case checks against the trusted key and the user "anna", so a rejection can come
        // only from the token.
        EXPECT_FALSE (OfflineEntitlement::check (GetParam().token (key, other), key.publicKeyBase64(), "anna",
                                                 juce::Time::getCurrentTime()).has_value());
    }

    // The lambda is called per token, so each expiry is a day after the moment that token is
    // built.
    const auto inADay = [] { return nowSeconds() + 86400; };

    INSTANTIATE_TEST_SUITE_P (Tokens, OfflineEntitlementRejection, ::testing::Values (
        RejectionCase { "expired", [] (auto& k, auto&) { return k.token (payloadFor ("anna", 2, nowSeconds() - 1)); } },
        RejectionCase { "another user's", [] (auto& k, auto&) { return k.token (payloadFor ("bob", 2, inADay())); } },
        RejectionCase { "signed by a foreign key", [] (auto&, auto& o) { return o.token (payloadFor ("anna", 2, inADay())); } },
        RejectionCase { "level raised after signing", [] (auto& k, auto&) {
            // The level 0 payload is signed and then rewritten to level 4, so a check that read
            // the payload without verifying it would grant level 4.
            return withPayloadChanged (k.token (payloadFor ("anna", 0, inADay())), "\"level\":0", "\"level\":4"); } },
        RejectionCase { "expiry moved after signing", [] (auto& k, auto&) {
            // The token is signed already expired and then moved a day ahead. The text replacement
            // hits only the expiry because issued is the current second, ten seconds later.
            const auto expired = nowSeconds() - 10;
            return withPayloadChanged (k.token (payloadFor ("anna", 2, expired)), juce::String (expired), juce::String (expired + 86400)); } },
        RejectionCase { "signature of another payload", [] (auto& k, auto&) {
            // The payload of one token is spliced onto the signature of another token from the
            // same key. The signature is real but covers other bytes.
            const auto mine = k.token (payloadFor ("anna", 2, inADay()));
            const auto theirs = k.token (payloadFor ("anna", 1, inADay()));
            return mine.upToFirstOccurrenceOf (".", true, false) + theirs.fromFirstOccurrenceOf (".", false, false); } },
        RejectionCase { "without an issue time", [] (auto& k, auto&) {
            // The issued field is removed from the payload text before signing, so the signature
            // is valid but the payload has no issue time.
            return k.token (payloadFor ("anna", 2, inADay()).replace ("\"issued\":" + juce::String (nowSeconds()) + ",", "")); } },
        RejectionCase { "expiring before it was issued", [] (auto& k, auto&) {
            // Issued is set a minute after the expiry, so the times are inconsistent even though
            // both lie in the future.
            return k.token (payloadFor ("anna", 2, inADay(), 1, inADay() + 60)); } },
        RejectionCase { "unknown format", [] (auto& k, auto&) { return k.token (payloadFor ("anna", 2, inADay(), 2)); } },
        RejectionCase { "signed text that is not JSON", [] (auto& k, auto&) { return k.token ("anna level 4 for ever"); } },
        RejectionCase { "without a signature", [] (auto& k, auto&) {
            // The dot is kept and nothing follows it, so the signature part is empty rather than
            // missing.
            return k.token (payloadFor ("anna", 2, inADay())).upToFirstOccurrenceOf (".", true, false); } },
        RejectionCase { "three parts", [] (auto& k, auto&) { return k.token (payloadFor ("anna", 2, inADay())) + ".AAAA"; } },
        RejectionCase { "not base64", [] (auto&, auto&) { return juce::String ("@@@@.####"); } },
        RejectionCase { "empty", [] (auto&, auto&) { return juce::String(); } }));

    TEST (OfflineEntitlementCheck, KeyThatIsNotThirtyTwoBytesGrantsNothing)
    {
        TestSigningKey key;
        const auto token = key.token (payloadFor ("anna", 2, nowSeconds() + 86400));
        // The three bad keys are empty, text that is not Base64, and Base64 of only 5 bytes. Each
        // must fail before any verification with a 32-byte key.
        for (auto badKey : { juce::String(), juce::String ("not a key"), juce::Base64::toBase64 ("short", 5) })
            EXPECT_FALSE (OfflineEntitlement::check (token, badKey, "anna", juce::Time::getCurrentTime()).has_value()) << badKey;
    }

    TEST (OfflineEntitlementCheck, StatusTextNamesTheExpiryDate)
    {
        // juce::Time takes a zero-based month, so 11 is shown as Dec and 0 as Jan; the time of day
        // does not appear in the text.
        EXPECT_EQ (OfflineEntitlement::offlineUntilText (juce::Time (2026, 11, 27, 12, 0)), "offline until 27 Dec 2026");
        EXPECT_EQ (OfflineEntitlement::offlineUntilText (juce::Time (2027, 0, 3, 9, 30)), "offline until 3 Jan 2027");
    }

    //==============================================================================
    const juce::String subscriberSong { "sqzm0300_0301" }, freeSong { "sqzm0089_0301" };
    // Login is pointed at a local port that these tests treat as out of reach, to simulate a venue
    // without internet.
    const juce::String deadLoginUrl { "http://127.0.0.1:9/api/login" };

    /** The login against the local song service with its key given to the program; then the service
        becomes unreachable, as at a venue without internet. */
    class OfflineGrace : public LoginServiceFixture
    {
    protected:
        // The key from the running service must be 44 Base64 characters, which is 32 raw bytes. It
        // is exported before the base set-up runs.
        void SetUp() override
        {
            ASSERT_TRUE (service.isRunning());
            const auto key = service.entitlementPublicKey();
            ASSERT_EQ (key.length(), 44) << key;
            setenv ("QV_ENTITLEMENT_KEY", key.toRawUTF8(), 1);
            LoginServiceFixture::SetUp();
        }

        // The variable is removed after every test because some cases overwrite or unset it, and
        // it would otherwise carry into the next test.
        void TearDown() override { unsetenv ("QV_ENTITLEMENT_KEY"); }

        /** The stored user logs in at start-up, as the program does with saved details. */
        int startWithStoredUser (const juce::String& name, const juce::String& password)
        {
            // The name and password are saved where a start-up login finds them, and the level is
            // reset to -1 as at a fresh start. getUserLevel then logs in against the service.
            settings->setValue (LoginService::userNameKey, name);
            credentials.store (name, password);
            userState().gUserLevel = -1;
            return login->getUserLevel (false, true);
        }

        /** A later start with the login service out of reach. */
        int restartUnreachable()
        {
            // The stored user, password and entitlement are kept; only the level is reset and the
            // login URL is made unreachable.
            userState().gUserLevel = -1;
            userState().gAuthUrl = deadLoginUrl;
            return login->getUserLevel (false, true);
        }

        juce::String storedEntitlement() const { return settings->getValue (LoginService::entitlementKey); }
    };

    // level is what the online login returns. playsSubscriberSongsOffline says whether that level
    // may play the subscriber song from the entitlement.
    struct AccountCase { const char* name; const char* password; int level; bool playsSubscriberSongsOffline; };
    void PrintTo (const AccountCase& c, std::ostream* os) { *os << c.name; }

    class OfflineGraceAccounts : public OfflineGrace, public ::testing::WithParamInterface<AccountCase> {};

    TEST_P (OfflineGraceAccounts, SubscribersPlayWhileUnreachableButNeverDownload)
    {
        const auto& account = GetParam();
        ASSERT_EQ (startWithStoredUser (account.name, account.password), account.level);
        EXPECT_TRUE (storedEntitlement().isNotEmpty());
        // While the service answers, the login level alone decides, and the offline level stays at
        // -1.
        EXPECT_EQ (userState().gOfflinePlayLevel, -1) << "online, only the login counts";

        // -3 is what getUserLevel returns here when the service cannot be reached. The offline
        // level then takes the level signed in the stored entitlement.
        EXPECT_EQ (restartUnreachable(), -3);
        EXPECT_EQ (userState().gOfflinePlayLevel, account.level);
        // Level 0 still gets an entitlement but cannot play the subscriber song; the free song
        // plays for every level.
        EXPECT_EQ (SongListModel::isSongPlayable (subscriberSong), account.playsSubscriberSongsOffline);
        EXPECT_TRUE (SongListModel::isSongPlayable (freeSong));
        EXPECT_FALSE (SongListModel::isSongAllowed (subscriberSong)) << "downloads follow the login, not the entitlement";
        EXPECT_TRUE (prompts.alerts.empty());

        const auto status = LoginService::loginStatusText (userState().gUserLevel);
        EXPECT_TRUE (status.startsWith ("offline until ")) << status;
        // The grace is about fourteen days from the earlier login, and a little of that time has
        // passed, so the value lies between 13.9 and 14.
        const auto days = (userState().gOfflineUntil - juce::Time::getCurrentTime()).inDays();
        EXPECT_GT (days, 13.9);
        EXPECT_LE (days, 14.0);
    }

    INSTANTIATE_TEST_SUITE_P (DemoAccounts, OfflineGraceAccounts, ::testing::Values (
        AccountCase { "demo-free", "free-demo-pw", 0, false },
        AccountCase { "demo-basic", "basic-demo-pw", 1, true },
        AccountCase { "demo-pro", "pro-demo-pw", 2, true }));

    TEST_F (OfflineGrace, StartedWithoutANetworkCountsAsUnreachable)
    {
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        // With no network flagged, getUserLevel returns -1 instead of -3, but the stored
        // entitlement still grants level 2.
        userState().gUserLevel = -1;
        userState().gHaveNetworkConnection = false;
        EXPECT_EQ (login->getUserLevel (false, true), -1);
        EXPECT_EQ (userState().gOfflinePlayLevel, 2);
        EXPECT_TRUE (SongListModel::isSongPlayable (subscriberSong));
    }

    TEST_F (OfflineGrace, EntitlementIsNeverWrittenToTheLog)
    {
        const auto logFolder = home.path().getChildFile ("logs");
        // The log is created before the logins so that both the online and the offline start write
        // into it.
        PlayerLog::create (logFolder, juce::Time::getCurrentTime());
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        restartUnreachable();
        PlayerLog::shutdown();

        // The text after the dot is the Base64 signature. The log may name the granted level but
        // must never contain this text.
        const auto signature = storedEntitlement().fromFirstOccurrenceOf (".", false, false);
        ASSERT_TRUE (signature.isNotEmpty());
        // Only the first file found in the folder, without recursion, is read; the test expects
        // the player to create exactly that file.
        const auto log = logFolder.findChildFiles (juce::File::findFiles, false)[0].loadFileAsString();
        EXPECT_FALSE (log.contains (signature));
        EXPECT_TRUE (log.contains ("offline entitlement: level 2")) << log;
    }

    TEST_F (OfflineGrace, AnsweringServiceWithdrawsTheGrace)
    {
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        ASSERT_EQ (restartUnreachable(), -3);
        ASSERT_EQ (userState().gOfflinePlayLevel, 2);

        // The service is back and refuses (the password changed meanwhile): the refusal logs out as before.
        userState().gAuthUrl = service.address() + "api/login";
        // A refused password returns -2 and withdraws the grace at once, even though the
        // entitlement had not yet expired.
        EXPECT_EQ (login->doUserLogin ("demo-pro", "a changed password", false), -2);
        EXPECT_EQ (userState().gOfflinePlayLevel, -1);
        EXPECT_FALSE (SongListModel::isSongPlayable (subscriberSong));
        EXPECT_EQ (LoginService::loginStatusText (-2), "Not logged in");
    }

    // At start-up only a refusal of the password ends the stored login; a service that is busy,
    // limited or failing, or that does not answer in the login protocol, is as good as out of reach.
    struct ServiceAnswerCase { const char* what; int status; const char* body; bool logsOut; };
    void PrintTo (const ServiceAnswerCase& c, std::ostream* os) { *os << c.what; }

    class OfflineGraceServiceAnswers : public OfflineGrace, public ::testing::WithParamInterface<ServiceAnswerCase> {};

    TEST_P (OfflineGraceServiceAnswers, OnlyARefusedPasswordLogsTheStoredUserOut)
    {
        const auto& c = GetParam();
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);

        // The scripted server gives one fixed answer for api/login, so each case controls both the
        // HTTP status and the body.
        ScriptedHttpServer server;
        ASSERT_TRUE (server.isRunning());
        ScriptedHttpServer::Answer answer;
        answer.status = c.status;
        answer.contentType = "application/json";
        answer.body.append (c.body, strlen (c.body));
        server.serve ("api/login", answer);
        userState().gUserLevel = -1;
        userState().gAuthUrl = server.baseAddress() + "api/login";
        const int result = login->getUserLevel (false, true);

        // Only the two refusal texts count as refused. A 200 status with another error text, such
        // as too many attempts, still counts as busy.
        EXPECT_EQ (result, c.logsOut ? LoginProtocol::refused : LoginProtocol::serviceBusy);
        EXPECT_EQ (settings->getValue (LoginService::userNameKey).isEmpty(), c.logsOut);
        EXPECT_EQ (credentials.lookup ("demo-pro").isEmpty(), c.logsOut);
        EXPECT_EQ (storedEntitlement().isEmpty(), c.logsOut);
        EXPECT_EQ (userState().gOfflinePlayLevel, c.logsOut ? -1 : 2);
        EXPECT_EQ (SongListModel::isSongPlayable (subscriberSong), ! c.logsOut);
        // A refusal raises exactly one alert, while a busy service raises none.
        EXPECT_EQ (prompts.alerts.size(), c.logsOut ? 1u : 0u) << "a start with a busy service asks nothing";

        // The next start with the service back logs the stored user in again.
        if (! c.logsOut)
        {
            // After a busy answer, the stored details are intact, so the next start against the
            // real service returns level 2 again.
            userState().gUserLevel = -1;
            userState().gAuthUrl = service.address() + "api/login";
            EXPECT_EQ (login->getUserLevel (false, true), 2);
        }
    }

    INSTANTIATE_TEST_SUITE_P (Answers, OfflineGraceServiceAnswers, ::testing::Values (
        ServiceAnswerCase { "too many attempts", 200, R"({"status":"error","error":"Too many attempts - please try again later"})", false },
        ServiceAnswerCase { "limited with 429", 429, R"({"status":"error","error":"slow down"})", false },
        ServiceAnswerCase { "unavailable 503", 503, R"({"status":"error","error":"Service Unavailable"})", false },
        ServiceAnswerCase { "internal error 500", 500, "<html>Internal Server Error</html>", false },
        ServiceAnswerCase { "a proxy's page", 200, "<html>Please sign in to the hotel Wi-Fi</html>", false },
        ServiceAnswerCase { "JSON of another protocol", 200, R"({"message":"hello"})", false },
        ServiceAnswerCase { "wrong password", 200, R"({"status":"error","error":"Unknown user name or wrong password"})", true },
        ServiceAnswerCase { "disabled account", 200, R"({"status":"error","error":"This account is disabled"})", true }));

    TEST_F (OfflineGrace, AClockSetBackDoesNotReviveAnExpiredEntitlement)
    {
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        ASSERT_EQ (restartUnreachable(), -3);
        ASSERT_EQ (userState().gOfflinePlayLevel, 2);
        // The unreachable start records the current time as the latest time seen, within the last
        // minute.
        EXPECT_GE (settings->getValue (LoginService::latestTimeSeenKey).getLargeIntValue(), juce::Time::currentTimeMillis() - 60000);

        // The player saw a day past the expiry before; the clock now reads earlier.
        const auto pastExpiry = userState().gOfflineUntil + juce::RelativeTime::days (1);
        // A latest time seen a day past the expiry makes the entitlement count as expired, even
        // though the clock reads earlier.
        settings->setValue (LoginService::latestTimeSeenKey, juce::String (pastExpiry.toMilliseconds()));
        restartUnreachable();
        EXPECT_EQ (userState().gOfflinePlayLevel, -1);
        EXPECT_FALSE (SongListModel::isSongPlayable (subscriberSong));
        // A start with an earlier clock does not lower the stored value.
        EXPECT_EQ (settings->getValue (LoginService::latestTimeSeenKey).getLargeIntValue(), pastExpiry.toMilliseconds())
            << "the latest time seen never goes back";
    }

    TEST_F (OfflineGrace, LogoutForgetsTheEntitlement)
    {
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        // Logout removes the entitlement key from the settings, so the next unreachable start
        // finds nothing to grant and returns -1.
        login->doUserLogout();
        EXPECT_FALSE (settings->containsKey (LoginService::entitlementKey));
        EXPECT_EQ (restartUnreachable(), -1);
        EXPECT_EQ (userState().gOfflinePlayLevel, -1);
    }

    // Each case alters the settings, or the environment, after a good login and before the
    // unreachable start.
    struct StoredStateCase { const char* what; std::function<void (juce::PropertiesFile&)> change; };
    void PrintTo (const StoredStateCase& c, std::ostream* os) { *os << c.what; }

    class OfflineGraceIgnored : public OfflineGrace, public ::testing::WithParamInterface<StoredStateCase> {};

    TEST_P (OfflineGraceIgnored, WhenTheStoredEntitlementDoesNotHold)
    {
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        // The change runs on the same PropertiesFile that the login service reads at the next
        // start.
        GetParam().change (*settings);
        restartUnreachable();
        EXPECT_EQ (userState().gOfflinePlayLevel, -1);
        EXPECT_FALSE (SongListModel::isSongPlayable (subscriberSong));
        EXPECT_EQ (LoginService::loginStatusText (userState().gUserLevel), "Not logged in");
    }

    INSTANTIATE_TEST_SUITE_P (StoredStates, OfflineGraceIgnored, ::testing::Values (
        StoredStateCase { "tampered payload", [] (juce::PropertiesFile& s) {
            // The level is raised from 2 to 4 inside the stored token while its signature stays
            // the same.
            s.setValue (LoginService::entitlementKey,
                        withPayloadChanged (s.getValue (LoginService::entitlementKey), "\"level\":2", "\"level\":4")); } },
        StoredStateCase { "another user now stored", [] (juce::PropertiesFile& s) {
            // The token still names demo-pro, but the stored user is now demo-basic, so it no
            // longer matches the user.
            s.setValue (LoginService::userNameKey, "demo-basic"); } },
        StoredStateCase { "deployment key of another service", [] (juce::PropertiesFile&) {
            // A new key replaces the deployment key, so the service's real signature no longer
            // verifies; TearDown removes the variable afterwards.
            TestSigningKey foreign;
            setenv ("QV_ENTITLEMENT_KEY", foreign.publicKeyBase64().toRawUTF8(), 1); } },
        StoredStateCase { "deployment without a key", [] (juce::PropertiesFile&) { unsetenv ("QV_ENTITLEMENT_KEY"); } }));

    TEST_F (OfflineGrace, WithoutTheDeploymentKeyNoEntitlementIsKept)
    {
        // With no key set when the login succeeds, the settings keep no entitlement at all.
        unsetenv ("QV_ENTITLEMENT_KEY");
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        EXPECT_FALSE (settings->containsKey (LoginService::entitlementKey));
    }

    //==============================================================================
    struct RecordingLoginView : public LoginView
    {
        // These fields keep the last caption and status. The level vectors record every call, so
        // tests can check both the order and the count.
        juce::String caption, status;
        std::vector<int> menuLevels, controlLevels;

        void setLoginCaption (const juce::String& c) override { caption = c; }
        void setLoginStatus (const juce::String& s) override { status = s; }
        void setMenuBarForLevel (int level) override { menuLevels.push_back (level); }
        // This view call is accepted and ignored because no test here checks the ID column.
        void showIdColumn() override {}
        void showControlsForLevel (int level) override { controlLevels.push_back (level); }
    };

    TEST_F (OfflineGrace, StartUpOfflineShowsTheDateButNoOperatorControls)
    {
        // The admin account logs in at level 99 online; offline it must get play rights only,
        // without operator controls.
        ASSERT_EQ (startWithStoredUser ("demo-admin", "admin-demo-pw"), 99);
        userState().gUserLevel = -1;
        userState().gHaveNetworkConnection = false;
        RecordingLoginView view;
        LoginButtonController button (*login, prompts, view);

        // The start-up login fails without a network. The caption stays Login, the status shows
        // the offline date, and controls are set only for level -1.
        button.loginAtStartup (false);
        EXPECT_EQ (view.caption, "Login");
        EXPECT_TRUE (view.status.startsWith ("offline until ")) << view.status;
        EXPECT_EQ (view.controlLevels, std::vector<int> ({ -1 }));
        EXPECT_EQ (userState().gUserLevel, -1);
        EXPECT_TRUE (SongListModel::isSongPlayable (subscriberSong));

        // The button still tries the service, warns, and keeps the menu and the operator's tools away.
        userState().gHaveNetworkConnection = true;
        userState().gAuthUrl = deadLoginUrl;
        // Pressing the button tries the dead URL and shows the no-internet alert. Menu and
        // controls then get -3, and the status still names the offline date.
        button.loginButtonPressed();
        EXPECT_EQ (prompts.alertTitles(), juce::StringArray ({ "You do not have an internet connection right now." }));
        EXPECT_EQ (view.menuLevels, std::vector<int> ({ -3 }));
        EXPECT_EQ (view.controlLevels.back(), -3);
        EXPECT_TRUE (view.status.startsWith ("offline until ")) << view.status;
    }

    TEST_F (OfflineGrace, PlayerTypeTwoLogsOutAtAnUnreachableLoginAndLosesTheGrace)
    {
        ASSERT_EQ (startWithStoredUser ("demo-pro", "pro-demo-pw"), 2);
        ASSERT_EQ (restartUnreachable(), -3);
        ASSERT_EQ (userState().gOfflinePlayLevel, 2);
        // Setting player type 2 changes what the button does at an unreachable login. The test
        // expects a full logout that also removes the stored entitlement.
        appShell().gPlayerType = 2;
        RecordingLoginView view;
        LoginButtonController button (*login, prompts, view);

        button.loginButtonPressed();
        EXPECT_EQ (view.caption, "Login");
        EXPECT_EQ (view.status, "Not logged in");
        EXPECT_EQ (userState().gOfflinePlayLevel, -1);
        EXPECT_FALSE (settings->containsKey (LoginService::entitlementKey));
    }
}
