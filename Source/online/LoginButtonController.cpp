/*
 * Drives the Login/Logout button and the start-up login. It asks LoginService for a level and
 * pushes the result to the LoginView as the menu bar, caption, status text and visible controls.
 * It also handles the case where the request could not be opened. A gUserLevel of 0 or more means
 * logged in; negative values are LoginProtocol failures.
 */
#include "LoginButtonController.h"
#include "UserState.h"
#include "base/AppShellState.h"
#include "base/PlayerLog.h"

LoginButtonController::LoginButtonController (LoginService& l, OnlinePrompts& p, LoginView& v)
    : login (l), prompts (p), view (v)
{
}

void LoginButtonController::loginButtonPressed()
{
    if (userState().gUserLevel >= 0)
        logOutAfterQuestion();
    else
        logIn();
}

void LoginButtonController::logOutAfterQuestion()
{
    if (! prompts.askOkCancel ("Logout Window..", "Do you want to log out ?"))
        return;

    login.doUserLogout();
    view.setMenuBarForLevel (-1);
    showLevel (-1);
}

void LoginButtonController::logIn()
{
    const int level = login.getUserLevel (true, true);
    view.setMenuBarForLevel (level);
    showLevel (level);

    // Only a request that could not be opened gets further handling here; refusals and busy
    // answers were already handled inside the service.
    if (level != LoginProtocol::unreachable)
        return;
    if (appShell().gPlayerType == 2)
    {
        login.doUserLogout();
        showLevel (LoginProtocol::notConnected);   // the logout also ended any offline grace
    }
    else
    {
        prompts.showWarning ("You do not have an internet connection right now.",
                             "Please check your connection and try again.");
    }
}

void LoginButtonController::loginAtStartup (bool songListFetched)
{
    // Stays -1 when no request is allowed, as when the song list step failed and the player type
    // is not 2.
    int level = -1;
    if (songListFetched || appShell().gPlayerType == 2)
        level = login.getUserLevel (false, true);
    // No request was made, and none could have reached the service: as if it had answered "not connected".
    if (level == -1 && (! songListFetched || ! userState().gHaveNetworkConnection))
        login.applyOfflineGrace (LoginProtocol::notConnected);
    showLevel (level);
}

void LoginButtonController::showLevel (int level)
{
    const auto status = LoginService::loginStatusText (level);
    plog ("*** login status = " + status);
    view.setLoginCaption (level < 0 ? "Login" : "Logout");
    view.setLoginStatus (status);
    // 99 is the administrator level that Answer::level gives.
    if (level == 99)
        view.showIdColumn();
    view.showControlsForLevel (level);
}
