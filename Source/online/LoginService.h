#pragma once
#include <juce_data_structures/juce_data_structures.h>
#include "CredentialStore.h"
#include "LoginProtocol.h"
#include "OnlinePrompts.h"

/** Turns a user name and password into a user level and the capability and score group flags,
    keeps the details of the last successful login (the name and level in the settings, the
    password only in the credential store), and logs out. */
class LoginService
{
public:
    LoginService (juce::PropertiesFile& settings, CredentialStore& credentials, OnlinePrompts& prompts);

    /** Runs after every successful login, once the song list has been fetched again: unloading the
        song for player type 2, refreshing the time display and rebuilding the library. */
    std::function<void()> onLoggedIn;

    /** One login request. Returns the level (0 ... 4, 99) or a LoginProtocol::Failure; does not
        change gUserLevel itself. isAutoLogin chooses the alert shown when the service refuses. */
    int doUserLogin (const juce::String& userName, const juce::String& password, bool isAutoLogin);

    /** The current level; when not logged in, first tries the stored details (tryStored) and then,
        with askUser, the login dialog until it succeeds or is cancelled. */
    int getUserLevel (bool askUser, bool tryStored);

    /** Forgets the stored details and sets gUserLevel to -1; the flags of the last answer stay. */
    int doUserLogout();

    /** While the login service cannot be reached or cannot take a login (loginResult notConnected,
        unreachable or serviceBusy), lets the
        stored user play what a valid stored entitlement grants; any other result withdraws that. */
    void applyOfflineGrace (int loginResult);

    /** The login status label's text for a level, with the current user name; "offline until ..."
        while not logged in but playing on an entitlement. */
    static juce::String loginStatusText (int level);

    static constexpr const char* userNameKey = "tavo_username";
    static constexpr const char* userLevelKey = "tavo_userLevel";
    static constexpr const char* legacyPasswordKey = "tavo_password";
    static constexpr const char* entitlementKey = "offline_entitlement";
    static constexpr const char* latestTimeSeenKey = "offline_latest_time";

private:
    int requestLogin (const juce::String& userName, const juce::String& password, bool isAutoLogin);
    void takeAnswerFlags (const LoginProtocol::Answer& answer);
    void keepEntitlement (const juce::String& entitlement);
    int loginSucceeded (const juce::String& userName, const juce::String& password, const LoginProtocol::Answer& answer);
    void loginRefused (const LoginProtocol::Answer& answer, bool isAutoLogin);
    void serviceBusy (const LoginProtocol::Answer& answer, bool isAutoLogin);
    juce::Time latestTimeSeen();
    void showAlertBlockingTimers (const juce::String& title, const juce::String& text);
    int loginFromDialog();

    juce::PropertiesFile& settings;
    CredentialStore& credentials;
    OnlinePrompts& prompts;
};
