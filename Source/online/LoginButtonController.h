#pragma once
#include "LoginService.h"

/** What the Login/Logout button changes outside itself. */
class LoginView
{
public:
    virtual ~LoginView() = default;

    virtual void setLoginCaption (const juce::String& caption) = 0;   ///< "Login" or "Logout"
    virtual void setLoginStatus (const juce::String& text) = 0;       ///< the login status label
    virtual void setMenuBarForLevel (int level) = 0;                  ///< the application's menu-bar switch
    virtual void showIdColumn() = 0;   ///< the library's "ID" column (id 10, 50 px), added when missing
    virtual void showControlsForLevel (int level) = 0;   ///< the controls that come and go with the level
};

/** The Login/Logout button and the login at start-up. */
class LoginButtonController
{
public:
    LoginButtonController (LoginService& login, OnlinePrompts& prompts, LoginView& view);

    /** The button: asks whether to log out when logged in, otherwise logs in. */
    void loginButtonPressed();

    /** Start-up: logs the saved user in when the song list step succeeded or the player type is 2,
        and shows the outcome on the button and label. */
    void loginAtStartup (bool songListFetched);

    /** Caption and status label for a level (the ID column for an administrator). */
    void showLevel (int level);

private:
    void logOutAfterQuestion();
    void logIn();

    LoginService& login;
    OnlinePrompts& prompts;
    LoginView& view;
};
