#include "StageRemote.h"
#include "base/PlayerLog.h"

StageRemote::StageRemote (juce::PropertiesFile* props, Player p)
    : player (std::move (p)),
      settings (props),
      session (settings.getStoredPin().toStdString()),
      server (session, [this] (const RemoteProtocol::Command& c) { apply (c); }),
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
}

void StageRemote::renewPin()
{
    settings.storePin (juce::String (session.renewPin()));
    plog ("remote: new PIN");
    settings.statusChanged();
}

void StageRemote::applySettings()
{
    const auto web = settings.getWeb();
    if (web == runningWeb && web.enabled == server.isRunning())
        return;
    runningWeb = web;
    server.stop();
    settings.webStatus.clear();
    if (web.enabled && ! server.start (web.port, web.network))
        settings.webStatus = server.getLastError();
    publisher.setActive (server.isRunning());
    settings.statusChanged();
}

void StageRemote::apply (const RemoteProtocol::Command& command)
{
    using Kind = RemoteProtocol::Command::Kind;
    switch (command.kind)
    {
        case Kind::action:
            if (! StageActions::run (command.actionId, player.actions))
                plog ("remote: unknown action refused");
            break;
        case Kind::selectSong:
            if (player.selectSong != nullptr)
                player.selectSong (command.songIndex);
            break;
        case Kind::masterLevel:
            if (player.setMasterLevel != nullptr)
                player.setMasterLevel (command.level);
            break;
    }
    publisher.refreshSoon();
}

void StageRemote::publish (const StageState&, const juce::String& json)
{
    if (server.isRunning())
        server.publish (json);
}
