/*
 * Tests that drive the remote-control settings section through its widgets and check the effect on
 * the StageRemote it edits and on the properties file behind it. Each fixture builds a temporary
 * home, a settings file inside it, a StageRemote over that file and the component over the remote,
 * each needing the one before. A test changes a field, then fires its return key or toggles it
 * synchronously, so the change is committed before the assertions run. The PIN tests pump the
 * message loop, and the waiting-address test calls the timer callback directly.
 */
#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "remote/RemoteSettingsComponent.h"
#include "../remote/RemoteTestClient.h"
#include "../support/TestHome.h"

namespace
{
    // Listening on port 0 lets the system pick any free loopback port, which is read back; the
    // probe closes when it leaves scope, so the port is free again for the server to bind.
    int freeTcpPort()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        return probe.getBoundPort();
    }

    struct RemoteSettingsWindow : ::testing::Test
    {
        // Members are built in declaration order, and each of the next three uses the one above
        // it, so they must stay in this order.
        TestHome home;
        juce::PropertiesFile settings { home.path().getChildFile ("remote.settings"), SettingsStore::options() };
        // Of the four entries, only the last is filled: it hands back a default StageState.
        StageRemote remote { &settings, { {}, {}, {}, [] { return StageState(); } } };
        RemoteSettingsComponent section { remote };
    };
}

TEST_F (RemoteSettingsWindow, OffOnLoopbackByDefaultWithThePinShown)
{
    EXPECT_FALSE (section.getWebRow().enabled.getToggleState());
    EXPECT_FALSE (section.getOscRow().enabled.getToggleState());
    EXPECT_EQ (section.getWebRow().port.getText(), "8920");
    EXPECT_EQ (section.getOscRow().port.getText(), "8921");
    EXPECT_EQ (section.getWebRow().reach.getText(), "This computer only");
    // The label shows the first four PIN characters, a space, then the rest.
    EXPECT_EQ (section.getPinLabel().getText(), "PIN: " + remote.getPin().substring (0, 4) + " " + remote.getPin().substring (4));
    EXPECT_EQ (section.getWaitingLabel().getText(), "No address waits after wrong PINs.");
    EXPECT_TRUE (section.getOscSendersEditor().isEmpty());
    EXPECT_TRUE (section.getOscSendersNote().getText().contains ("no password"));
    EXPECT_FALSE (remote.getServer().isRunning());
}

TEST_F (RemoteSettingsWindow, TurningTheWebRemoteOnStartsItOnTheTypedPortAndStoresTheChoice)
{
    const int port = freeTcpPort();
    // setText with false sends no change message, so onReturnKey is called by hand to commit the
    // port before the toggle starts the server.
    section.getWebRow().port.setText (juce::String (port), false);
    section.getWebRow().port.onReturnKey();
    // sendNotificationSync runs the toggle's listener before this call returns, so the server is
    // already running on the next line.
    section.getWebRow().enabled.setToggleState (true, juce::sendNotificationSync);

    EXPECT_TRUE (remote.getServer().isRunning());
    EXPECT_EQ (remote.getServer().getPort(), port);
    // The status shows a loopback address, since the default reach is this computer only.
    EXPECT_TRUE (section.getWebRow().status.getText().startsWith ("http://127.0.0.1:" + juce::String (port)));
    EXPECT_TRUE (settings.getBoolValue ("remoteEnabled"));
    EXPECT_EQ (settings.getIntValue ("remotePort"), port);

    section.getWebRow().enabled.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (remote.getServer().isRunning());
    EXPECT_FALSE (settings.getBoolValue ("remoteEnabled"));
}

TEST_F (RemoteSettingsWindow, APortOutsideTheUsableRangeIsNotTaken)
{
    // Each typed value must be refused: the field falls back to 8920 and the stored web port stays
    // 8920.
    for (const char* typed : { "80", "0", "70000" })
    {
        section.getWebRow().port.setText (typed, false);
        section.getWebRow().port.onReturnKey();
        EXPECT_EQ (section.getWebRow().port.getText(), "8920") << typed;
        EXPECT_EQ (remote.getSettings().getWeb().port, 8920) << typed;
    }
}

TEST_F (RemoteSettingsWindow, NewPinShowsAndStoresAnotherPin)
{
    const auto before = remote.getPin();
    for (int attempt = 0; attempt < 3 && remote.getPin() == before; ++attempt)   // one in a million draws the same
        section.getNewPinButton().triggerClick();
    // Lets any queued update of the label and the stored value run before they are checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_NE (remote.getPin(), before);
    EXPECT_EQ (section.getPinLabel().getText(), "PIN: " + RemoteSettingsComponent::displayedPin (remote.getPin()));
    EXPECT_EQ (settings.getValue ("remotePin"), remote.getPin());
}

TEST (RemoteSettingsWindowText, ThePinInTwoGroupsAndTheWaitingAddressesInShort)
{
    EXPECT_EQ (RemoteSettingsComponent::displayedPin ("01234567"), "0123 4567");
    using Waiting = std::vector<RemoteSession::DelayedAddress>;
    // An empty list gives the fixed sentence; up to two addresses are listed with their wrong
    // count and seconds; with four, only the first two are named and "and 2 more" stands for the
    // rest.
    const struct { Waiting waiting; juce::String text; } cases[] {
        { {}, "No address waits after wrong PINs." },
        { { { "10.0.0.5", 6, 4 } }, "Waiting after wrong PINs: 10.0.0.5 (6 wrong, 4 s)" },
        { { { "10.0.0.5", 6, 4 }, { "2001:db8:1:2::/64", 4, 1 } },
          "Waiting after wrong PINs: 10.0.0.5 (6 wrong, 4 s), 2001:db8:1:2::/64 (4 wrong, 1 s)" },
        { { { "10.0.0.5", 9, 30 }, { "10.0.0.6", 8, 16 }, { "10.0.0.7", 4, 1 }, { "10.0.0.8", 4, 1 } },
          "Waiting after wrong PINs: 10.0.0.5 (9 wrong, 30 s), 10.0.0.6 (8 wrong, 16 s) and 2 more" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RemoteSettingsComponent::waitingText (c.waiting), c.text);
}

TEST_F (RemoteSettingsWindow, TheAddressesWaitingAfterWrongPinsShowAndNewPinLetsThemIn)
{
    const int port = freeTcpPort();
    // Enables the web remote on the free port directly through the settings, not through the
    // widgets.
    remote.getSettings().setWeb ({ true, port, false });
    ASSERT_TRUE (remote.getServer().isRunning());
    for (int i = 0; i < 4; ++i)   // the fourth makes it wait
        RemoteTestClient::request (port, "POST", "/api/login", R"({"pin":"00000000"})", {}, { "127.0.0.2" });
    // Called directly so the waiting label refreshes now instead of on the next timer tick.
    section.timerCallback();
    // Only the prefix is checked, as the seconds left depend on timing.
    EXPECT_TRUE (section.getWaitingLabel().getText().startsWith ("Waiting after wrong PINs: 127.0.0.2 (4 wrong, "))
        << section.getWaitingLabel().getText();

    // A new PIN clears the waiting list, and the correct PIN then logs in from that same address
    // with status 200.
    section.getNewPinButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (section.getWaitingLabel().getText(), "No address waits after wrong PINs.");
    const auto body = "{\"pin\":\"" + remote.getPin().toStdString() + "\"}";
    EXPECT_EQ (RemoteTestClient::request (port, "POST", "/api/login", body, {}, { "127.0.0.2" }).status, 200);
}

TEST_F (RemoteSettingsWindow, TheOscSendersAreTypedAsAddressesAndASlipChangesNothing)
{
    // The extra space after the comma is dropped: the stored value and the editor text both come
    // back as "a, b".
    section.getOscSendersEditor().setText ("192.168.1.30,  10.0.0.7", false);
    section.getOscSendersEditor().onReturnKey();
    EXPECT_EQ (remote.getSettings().getOscSenders(), juce::StringArray ({ "192.168.1.30", "10.0.0.7" }));
    EXPECT_EQ (settings.getValue ("oscAllowedSenders"), "192.168.1.30, 10.0.0.7");
    EXPECT_EQ (section.getOscSendersEditor().getText(), "192.168.1.30, 10.0.0.7");

    // One entry that is not an IP address rejects the whole list: the previous senders stay, and
    // the note names the problem.
    section.getOscSendersEditor().setText ("192.168.1.30, lighting desk", false);
    section.getOscSendersEditor().onReturnKey();
    EXPECT_EQ (remote.getSettings().getOscSenders(), juce::StringArray ({ "192.168.1.30", "10.0.0.7" }));
    EXPECT_TRUE (section.getOscSendersNote().getText().contains ("Not an IP address"));
    EXPECT_EQ (section.getOscSendersEditor().getText(), "192.168.1.30, lighting desk");   // left to correct
}
