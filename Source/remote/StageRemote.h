#pragma once
#include "OscServer.h"
#include "RemoteServer.h"
#include "RemoteSession.h"
#include "RemoteSettings.h"
#include "StageStatePublisher.h"
#include "control/StageActions.h"

/** The band's remote: the web remote's server and PIN, the OSC server, and the stage state sent
    to both, started and stopped as the "Remote" settings say.

    A command from a page or an OSC client runs on the message thread as its key press (StageActions), or selects
    a set-list row or sets the master level as the player's own controls do; the state the page
    shows comes from the publisher, which the player feeds from what the time bar reads. */
class StageRemote
{
public:
    /** What the remote acts on and reads; the main component provides them. */
    struct Player
    {
        StageActions::Handlers actions;
        std::function<void (int row)> selectSong;
        std::function<void (double level)> setMasterLevel;
        StageStatePublisher::Collect collectState;
    };

    StageRemote (juce::PropertiesFile* settings, Player player);
    ~StageRemote();

    RemoteSettings& getSettings() { return settings; }
    juce::String getPin() const { return juce::String (session.getPin()); }
    /** "New PIN": every browser must give the new one, and every address that had to wait
        after wrong PINs may try again at once. */
    void renewPin();
    /** The addresses that wait now after wrong PINs, for the window. */
    std::vector<RemoteSession::DelayedAddress> delayedAddresses() const { return session.delayedAddresses(); }

    /** A command from a page, on the message thread. */
    void apply (const RemoteProtocol::Command& command);

    RemoteServer& getServer() { return server; }
    OscServer& getOscServer() { return osc; }

private:
    void applySettings();
    void applyWebSettings();
    void applyOscSettings();
    void runAction (const juce::String& actionId);
    void selectSong (int row);
    void publish (const StageState& state, const juce::String& json);

    Player player;
    RemoteSettings settings;
    RemoteSession session;
    RemoteServer server;
    OscServer osc;
    StageStatePublisher publisher;
    RemoteSettings::Endpoint runningWeb, runningOsc;
    juce::StringArray runningOscSenders;

    JUCE_DECLARE_NON_COPYABLE (StageRemote)
};
