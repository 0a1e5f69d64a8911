/*
 * Owns the settings, the PIN session, the web server, the OSC server and the state publisher, and
 * ties them together. A settings change restarts only a server whose endpoint changed, or whose
 * sender list changed in the case of OSC. The publisher runs only while at least one server runs.
 * Commands from either server go through runAction, selectSong or the master-level setter, and
 * each then asks the publisher to send the result at once.
 */
#include "StageRemote.h"
#include "base/PlayerLog.h"

StageRemote::StageRemote (juce::PropertiesFile* props, Player p)
    : player (std::move (p)),
      settings (props),
      session (settings.getStoredPin().toStdString()),
      server (session, [this] (const RemoteProtocol::Command& c) { apply (c); }),
      osc ({ [this] (const juce::String& actionId) { runAction (actionId); }, [this] (int row) { selectSong (row); } }),
      publisher (player.collectState, [this] (const StageState& s, const juce::String& json) { publish (s, json); })
{
    settings.storePin (getPin());   // a PIN made now is the one the window shows after a restart
    settings.onChanged = [this] { applySettings(); };
    applySettings();
}

StageRemote::~StageRemote()
{
    settings.onChanged = nullptr;
    server.stop();
    osc.stop();
}

void StageRemote::renewPin()
{
    settings.storePin (juce::String (session.renewPin()));
    plog ("remote: new PIN; every session and every count of wrong PINs ended");
    settings.statusChanged();
}

void StageRemote::applySettings()
{
    applyWebSettings();
    applyOscSettings();
    // Collecting and sending stop whenever neither server is running.
    publisher.setActive (server.isRunning() || osc.isRunning());
    settings.statusChanged();
}

void StageRemote::applyWebSettings()
{
    const auto web = settings.getWeb();
    // Skips the restart when the endpoint is unchanged and the server is already in the wanted
    // state; an enabled server that failed to start is tried again on the next apply.
    if (web == runningWeb && web.enabled == server.isRunning())
        return;
    runningWeb = web;
    server.stop();
    // Cleared first, so a disabled server or a successful start leaves the status empty.
    settings.webStatus.clear();
    if (web.enabled && ! server.start (web.port, web.network))
        settings.webStatus = server.getLastError();
}

void StageRemote::applyOscSettings()
{
    const auto wanted = settings.getOsc();
    const auto senders = settings.getOscSenders();
    if (wanted == runningOsc && senders == runningOscSenders && wanted.enabled == osc.isRunning())
        return;
    runningOsc = wanted;
    runningOscSenders = senders;
    osc.stop();
    settings.oscStatus.clear();
    if (wanted.enabled && ! osc.start (wanted.port, wanted.network, settings.getOscSenderAddresses()))
        settings.oscStatus = osc.getLastError();
}

void StageRemote::runAction (const juce::String& actionId)
{
    // An unknown action is logged, and the publisher is still told a command was applied.
    if (! StageActions::run (actionId, player.actions))
        plog ("remote: unknown action refused");
    publisher.commandApplied();
}

void StageRemote::selectSong (int row)
{
    if (player.selectSong != nullptr)
        player.selectSong (row);
    publisher.commandApplied();
}

void StageRemote::apply (const RemoteProtocol::Command& command)
{
    using Kind = RemoteProtocol::Command::Kind;
    switch (command.kind)
    {
        case Kind::action:
            runAction (command.actionId);
            break;
        case Kind::selectSong:
            selectSong (command.songIndex);
            break;
        case Kind::masterLevel:
            // The player's handlers are optional, and a missing one is skipped.
            if (player.setMasterLevel != nullptr)
                player.setMasterLevel (command.level);
            publisher.commandApplied();
            break;
    }
}

void StageRemote::publish (const StageState& state, const juce::String& json)
{
    // Each server gets the state only while it runs; OSC receives the title, the current section
    // name and the position rather than the JSON.
    if (server.isRunning())
        server.publish (json);
    if (osc.isRunning())
        osc.publish (state.title, state.currentSectionName(), state.position);
}
