/*
 * Performs the login round trip and keeps its outcome. requestLogin checks the connection and the
 * endpoint, sends the request, copies the answer's flags into userState and routes the result to
 * the success, refusal or busy handling. doUserLogin follows every attempt with applyOfflineGrace,
 * which grants or withdraws offline play from a stored signed entitlement. getUserLevel returns
 * the cached level, or else tries the stored name with its credential-store password, or else
 * loops on the login dialog.
 */
#include "LoginService.h"
#include "DeploymentConfig.h"
#include "HttpGet.h"
#include "OfflineEntitlement.h"
#include "RemoteSongList.h"
#include "UserState.h"
#include "base/PlayerLog.h"
#include "base/PropertiesXmlCheck.h"

LoginService::LoginService (juce::PropertiesFile& s, CredentialStore& c, OnlinePrompts& p)
    : settings (s), credentials (c), prompts (p)
{
}

int LoginService::doUserLogin (const juce::String& userName, const juce::String& password, bool isAutoLogin)
{
    // The grace is recomputed after every attempt; a successful or refused result withdraws it.
    const int result = requestLogin (userName, password, isAutoLogin);
    applyOfflineGrace (result);
    return result;
}

int LoginService::requestLogin (const juce::String& userName, const juce::String& password, bool isAutoLogin)
{
    // On an offline start no request is made, and the result lets a stored entitlement apply.
    if (! userState().gHaveNetworkConnection)
        return LoginProtocol::notConnected;

    // The request carries the password: only the endpoint without its query is logged, and only
    // an http(s) endpoint is asked (the framework would read a file: address from the disk).
    const auto& endpoint = userState().gAuthUrl;
    plog ("*** login request to " + HttpGet::addressForLog (endpoint));
    if (! HttpGet::isWebAddress (juce::URL (endpoint)))
    {
        plog ("*** the login endpoint is not an http(s) address - no request made");
        return LoginProtocol::unreachable;
    }

    juce::StringPairArray headers;
    int statusCode = 0;
    // inAddress puts both parameters into the query string of a GET; the timeout covers only
    // opening the connection.
    auto stream = LoginProtocol::requestUrl (endpoint, userName, password)
                      .createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                              .withConnectionTimeoutMs (LoginProtocol::requestTimeoutMs)
                                              .withResponseHeaders (&headers)
                                              .withStatusCode (&statusCode));
    plog ("*** login statusCode = " + juce::String (statusCode));
    if (stream == nullptr)
        return LoginProtocol::unreachable;

    // A body that cannot be read within the size limit parses as an empty string, which resultOf
    // treats as busy.
    const auto answer = LoginProtocol::parseAnswer (HttpGet::readAtMost (*stream, HttpGet::maxTextBytes).value_or (juce::String()));
    // The flags are copied whatever the result, so a refused or busy answer resets them to false.
    takeAnswerFlags (answer);
    int result = LoginProtocol::resultOf (statusCode, answer);
    if (result >= 0)
        result = loginSucceeded (userName, password, answer);
    else if (result == LoginProtocol::refused)
        loginRefused (answer, isAutoLogin);
    else
        serviceBusy (answer, isAutoLogin);
    plog ("*** doUserLogin result (user level) = " + juce::String (result));
    return result;
}

void LoginService::takeAnswerFlags (const LoginProtocol::Answer& answer)
{
    auto& user = userState();
    user.gUserName = answer.userName;
    user.gScoreGroup1 = answer.scoreGroup1;
    user.gScoreGroup2 = answer.scoreGroup2;
    user.gCap1 = answer.cap1;
    user.gCap2 = answer.cap2;
    user.gCap3 = answer.cap3;
}

int LoginService::loginSucceeded (const juce::String& userName, const juce::String& password,
                                  const LoginProtocol::Answer& answer)
{
    const int level = answer.level();
    // A name that the settings XML could not hold is not stored, and then no password goes to the
    // credential store either.
    const bool nameCanBeKept = PropertiesXmlCheck::isSafeValue (userName);
    if (nameCanBeKept)
        settings.setValue (userNameKey, userName);
    settings.setValue (userLevelKey, level);
    settings.removeValue (legacyPasswordKey);
    keepEntitlement (answer.entitlement);
    settings.saveIfNeeded();
    if (! nameCanBeKept)
        plog ("*** the user name cannot be kept in the settings - the next start asks again");
    else if (! credentials.store (userName, password))
        plog ("*** no credential store - the password is not kept");

    RemoteSongList::fetchSongList (prompts);
    if (onLoggedIn)
        onLoggedIn();
    return level;
}

void LoginService::loginRefused (const LoginProtocol::Answer& answer, bool isAutoLogin)
{
    if (isAutoLogin)
    {
        showAlertBlockingTimers ("It was not possible to login using the saved details",
                                 "Please login using the 'Login' button");
        // A stored login that the service refused is discarded, so the next start does not try it
        // again.
        doUserLogout();
    }
    else
    {
        prompts.showWarning (answer.status, answer.error);
    }
}

void LoginService::serviceBusy (const LoginProtocol::Answer& answer, bool isAutoLogin)
{
    // The service did not judge the password: the stored login stays for the next start.
    if (isAutoLogin)
        plog ("*** the login service could not take the stored login now - kept for the next start");
    else if (answer.error.trim() == LoginProtocol::tooManyAttempts)
        prompts.showWarning (answer.status, answer.error);
    else
        showAlertBlockingTimers ("Sorry - could not access the login service.", "Please check your internet connection.");
}

void LoginService::showAlertBlockingTimers (const juce::String& title, const juce::String& text)
{
    userState().gShowingAlert = true;
    prompts.showWarning (title, text);
    userState().gShowingAlert = false;
}

int LoginService::getUserLevel (bool askUser, bool tryStored)
{
    auto& user = userState();
    if (user.gUserLevel >= 0)
        return user.gUserLevel;

    if (tryStored)
    {
        const auto storedName = settings.getValue (userNameKey);
        const auto storedPassword = storedName.isNotEmpty() ? credentials.lookup (storedName) : juce::String();
        // Without a stored name, or with no password for it in the credential store, the stored
        // step is skipped.
        if (storedPassword.isNotEmpty())
        {
            // Stored in gUserLevel even when it is negative, such as -4 for a busy service; only
            // values of 0 or more return early above, so a later call tries again.
            user.gUserLevel = doUserLogin (storedName, storedPassword, true);
            return user.gUserLevel;
        }
    }

    return askUser ? loginFromDialog() : user.gUserLevel;
}

int LoginService::loginFromDialog()
{
    auto& user = userState();
    for (;;)
    {
        // Starts as refused, so an OK that ran no login keeps the dialog loop going.
        int result = LoginProtocol::refused;
        const bool pressedOk = prompts.runLoginDialog ([&] (const juce::String& name, const juce::String& password)
                                                       { result = doUserLogin (name, password, false); });
        // Cancelling returns gUserLevel unchanged; a failed attempt shows the dialog again.
        if (! pressedOk)
            return user.gUserLevel;
        if (result >= 0)
        {
            user.gUserLevel = result;
            return result;
        }
    }
}

int LoginService::doUserLogout()
{
    // The credential is removed under the stored name before that name is deleted from the
    // settings.
    credentials.remove (settings.getValue (userNameKey));
    settings.removeValue (userNameKey);
    settings.removeValue (legacyPasswordKey);
    settings.removeValue (userLevelKey);
    settings.removeValue (entitlementKey);
    settings.saveIfNeeded();
    applyOfflineGrace (LoginProtocol::refused);
    userState().gUserLevel = -1;
    return -1;
}

void LoginService::keepEntitlement (const juce::String& entitlement)
{
    // Signed, not secret; a service that sends none (offline days 0) leaves no older one behind.
    // Saving parses every value as XML: one the framework's reader would not finish is not kept.
    if (entitlement.isNotEmpty() && DeploymentConfig::entitlementKey().isNotEmpty()
        && PropertiesXmlCheck::isSafeValue (entitlement))
        settings.setValue (entitlementKey, entitlement);
    else
        settings.removeValue (entitlementKey);
}

void LoginService::applyOfflineGrace (int loginResult)
{
    auto& user = userState();
    // The grace is cleared first, so every early return below leaves the user without offline
    // play.
    user.gOfflinePlayLevel = -1;
    user.gOfflineUntil = {};
    const auto now = latestTimeSeen();

    const bool serviceOutOfReach = loginResult == LoginProtocol::notConnected || loginResult == LoginProtocol::unreachable
                                || loginResult == LoginProtocol::serviceBusy;
    const auto key = DeploymentConfig::entitlementKey();
    // A successful or refused result, no configured public key, or no saved token ends here with
    // the grace cleared.
    if (! serviceOutOfReach || key.isEmpty() || ! settings.containsKey (entitlementKey))
        return;

    // The token must be signed for the stored user name and must not have expired by the latest
    // time seen.
    if (const auto grant = OfflineEntitlement::check (settings.getValue (entitlementKey), key,
                                                      settings.getValue (userNameKey), now))
    {
        user.gOfflinePlayLevel = grant->level;
        user.gOfflineUntil = grant->expires;
        plog ("*** offline entitlement: level " + juce::String (grant->level) + " for playing, "
              + OfflineEntitlement::offlineUntilText (grant->expires));
    }
}

juce::Time LoginService::latestTimeSeen()
{
    // Kept across starts: an entitlement's expiry is judged by the latest time the player has
    // seen, not by a clock that may have been set back.
    const auto now = juce::Time::getCurrentTime().toMilliseconds();
    // A saved value that is missing or not a number reads as 0, so the current time wins.
    const auto seen = juce::jmax (now, settings.getValue (latestTimeSeenKey).getLargeIntValue());
    // Only a clock at or past the saved time updates the saved value; a clock that was set back
    // gets the saved time, and nothing is written.
    if (seen == now)
    {
        settings.setValue (latestTimeSeenKey, juce::String (seen));
        settings.saveIfNeeded();
    }
    return juce::Time (seen);
}

juce::String LoginService::loginStatusText (int level)
{
    const auto& user = userState();
    // A negative level with an active grant shows the offline text instead of "Not logged in".
    if (level < 0 && user.gOfflinePlayLevel >= 0)
        return OfflineEntitlement::offlineUntilText (user.gOfflineUntil);
    return LoginProtocol::loginStatusText (level, user.gUserName);
}
