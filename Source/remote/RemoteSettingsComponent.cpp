#include "RemoteSettingsComponent.h"

namespace
{
    enum Reach { thisComputer = 1, network = 2 };
}

RemoteSettingsComponent::RemoteSettingsComponent (StageRemote& r) : remote (r)
{
    heading.setFont (juce::Font (16.0f, juce::Font::bold));
    addAndMakeVisible (heading);
    setUp (webRow, "Web remote");
    setUp (oscRow, "OSC");
    addAndMakeVisible (pinLabel);
    addAndMakeVisible (newPinButton);
    newPinButton.onClick = [this] { remote.renewPin(); };

    auto& settings = remote.getSettings();
    settings.onStatusChanged = [this] { refresh(); };
    refresh();
    setSize (preferredWidth, preferredHeight);
}

RemoteSettingsComponent::~RemoteSettingsComponent()
{
    remote.getSettings().onStatusChanged = nullptr;
}

void RemoteSettingsComponent::setUp (EndpointRow& row, const juce::String& name)
{
    row.enabled.setButtonText (name);
    row.port.setInputRestrictions (5, "0123456789");
    row.reach.addItem ("This computer only", thisComputer);
    row.reach.addItem ("The network", network);
    for (auto* c : std::initializer_list<juce::Component*> { &row.enabled, &row.portLabel, &row.port, &row.reach, &row.status })
        addAndMakeVisible (c);

    const bool isWeb = &row == &webRow;
    auto apply = [this, isWeb]
    {
        auto& settings = remote.getSettings();
        if (isWeb)
            settings.setWeb (read (webRow, settings.getWeb()));
        else
            settings.setOsc (read (oscRow, settings.getOsc()));
        refresh();   // a port out of range shows the kept one again
    };
    row.enabled.onClick = apply;
    row.reach.onChange = apply;
    row.port.onReturnKey = apply;
    row.port.onFocusLost = apply;
}

RemoteSettings::Endpoint RemoteSettingsComponent::read (const EndpointRow& row, const RemoteSettings::Endpoint& current)
{
    auto e = current;
    e.enabled = row.enabled.getToggleState();
    e.network = row.reach.getSelectedId() == network;
    if (const int port = row.port.getText().getIntValue(); RemoteSettings::isUsablePort (port))
        e.port = port;
    return e;
}

void RemoteSettingsComponent::show (EndpointRow& row, const RemoteSettings::Endpoint& e, const juce::String& status)
{
    row.enabled.setToggleState (e.enabled, juce::dontSendNotification);
    row.port.setText (juce::String (e.port), false);
    row.reach.setSelectedId (e.network ? network : thisComputer, juce::dontSendNotification);
    row.status.setText (status, juce::dontSendNotification);
}

juce::String RemoteSettingsComponent::webAddress() const
{
    const auto web = remote.getSettings().getWeb();
    if (! web.enabled || ! remote.getServer().isRunning())
        return {};
    auto host = juce::String ("127.0.0.1");
    if (web.network)
        for (const auto& address : juce::IPAddress::getAllAddresses())
            if (! address.isIPv6 && address != juce::IPAddress::local())
            {
                host = address.toString();
                break;
            }
    return "http://" + host + ":" + juce::String (web.port);
}

void RemoteSettingsComponent::refresh()
{
    const auto& settings = remote.getSettings();
    const auto address = webAddress();
    show (webRow, settings.getWeb(), settings.webStatus.isNotEmpty() ? settings.webStatus : address);
    show (oscRow, settings.getOsc(), settings.oscStatus);
    pinLabel.setText ("PIN: " + remote.getPin(), juce::dontSendNotification);
}

void RemoteSettingsComponent::layOut (EndpointRow& row, juce::Rectangle<int> area)
{
    row.enabled.setBounds (area.removeFromTop (26));
    auto line = area.removeFromTop (26);
    row.portLabel.setBounds (line.removeFromLeft (36));
    row.port.setBounds (line.removeFromLeft (64).reduced (0, 1));
    line.removeFromLeft (8);
    row.reach.setBounds (line.reduced (0, 1));
    row.status.setBounds (area);
}

void RemoteSettingsComponent::resized()
{
    auto area = getLocalBounds();
    heading.setBounds (area.removeFromTop (24));
    layOut (webRow, area.removeFromTop (72));
    auto pinLine = area.removeFromTop (26);
    pinLabel.setBounds (pinLine.removeFromLeft (130));
    newPinButton.setBounds (pinLine.removeFromLeft (90).reduced (0, 1));
    area.removeFromTop (14);
    layOut (oscRow, area.removeFromTop (72));
}
