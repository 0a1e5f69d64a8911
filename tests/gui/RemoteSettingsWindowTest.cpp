#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "remote/RemoteSettingsComponent.h"
#include "../support/TestHome.h"

namespace
{
    int freeTcpPort()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        return probe.getBoundPort();
    }

    struct RemoteSettingsWindow : ::testing::Test
    {
        TestHome home;
        juce::PropertiesFile settings { home.path().getChildFile ("remote.settings"), SettingsStore::options() };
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
    EXPECT_EQ (section.getPinLabel().getText(), "PIN: " + remote.getPin());
    EXPECT_FALSE (remote.getServer().isRunning());
}

TEST_F (RemoteSettingsWindow, TurningTheWebRemoteOnStartsItOnTheTypedPortAndStoresTheChoice)
{
    const int port = freeTcpPort();
    section.getWebRow().port.setText (juce::String (port), false);
    section.getWebRow().port.onReturnKey();
    section.getWebRow().enabled.setToggleState (true, juce::sendNotificationSync);

    EXPECT_TRUE (remote.getServer().isRunning());
    EXPECT_EQ (remote.getServer().getPort(), port);
    EXPECT_TRUE (section.getWebRow().status.getText().startsWith ("http://127.0.0.1:" + juce::String (port)));
    EXPECT_TRUE (settings.getBoolValue ("remoteEnabled"));
    EXPECT_EQ (settings.getIntValue ("remotePort"), port);

    section.getWebRow().enabled.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (remote.getServer().isRunning());
    EXPECT_FALSE (settings.getBoolValue ("remoteEnabled"));
}

TEST_F (RemoteSettingsWindow, APortOutsideTheUsableRangeIsNotTaken)
{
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
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_NE (remote.getPin(), before);
    EXPECT_EQ (section.getPinLabel().getText(), "PIN: " + remote.getPin());
    EXPECT_EQ (settings.getValue ("remotePin"), remote.getPin());
}
