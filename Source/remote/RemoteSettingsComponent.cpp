/*
 * Builds the "Remote" settings section and keeps it and the remote's settings in step both ways. A
 * change to any control goes through its row's apply lambda or through applyOscSenders into
 * RemoteSettings, and refresh() then redraws every control from the stored values, so a rejected
 * entry reverts on screen. refresh() also runs whenever the settings report a status change. A
 * one-second timer renews the waiting-addresses line, which changes with no event to react to.
 * Controls are written with notifications off, so showing a value never triggers an apply again.
 */
#include "RemoteSettingsComponent.h"

namespace
{
    // ComboBox item IDs must be non-zero, so the two reach choices are numbered from 1; read() and
    // show() map them to and from Endpoint::network.
    enum Reach { thisComputer = 1, network = 2 };

    constexpr const char* oscSendersHint =
        "OSC carries no password: on the network, only this computer and these addresses are heard.";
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
    waitingLabel.setFont (juce::Font (13.0f));
    waitingLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (waitingLabel);
    setUpOscSenders();

    auto& settings = remote.getSettings();
    // The settings live in the remote, which this component only refers to, so the destructor
    // clears this callback again.
    settings.onStatusChanged = [this] { refresh(); };
    refresh();
    setSize (preferredWidth, preferredHeight);
    // Delays after wrong PINs count down on their own and send no event, so the waiting line is
    // renewed once a second.
    startTimer (1000);
}

RemoteSettingsComponent::~RemoteSettingsComponent()
{
    stopTimer();
    remote.getSettings().onStatusChanged = nullptr;
}

void RemoteSettingsComponent::setUpOscSenders()
{
    oscSenders.setTextToShowWhenEmpty ("addresses, e.g. 192.168.1.30", juce::Colours::grey);
    // Return and leaving the field both apply the typed list.
    oscSenders.onReturnKey = [this] { applyOscSenders(); };
    oscSenders.onFocusLost = [this] { applyOscSenders(); };
    oscSendersNote.setFont (juce::Font (13.0f));
    oscSendersNote.setMinimumHorizontalScale (1.0f);
    for (auto* c : std::initializer_list<juce::Component*> { &oscSendersLabel, &oscSenders, &oscSendersNote })
        addAndMakeVisible (c);
}

void RemoteSettingsComponent::applyOscSenders()
{
    if (! remote.getSettings().setOscSenders (oscSenders.getText()))
    {
        // No refresh() here, so the editor keeps the rejected text for correcting; the next
        // refresh puts the hint back in the note.
        oscSendersNote.setText ("Not an IP address in the list: nothing was changed.", juce::dontSendNotification);
        return;
    }
    refresh();
}

juce::String RemoteSettingsComponent::displayedPin (const juce::String& pin)
{
    // Splits at length / 2: "12345678" gives "1234 5678", a seven-character PIN gives "123 4567",
    // and an empty PIN gives a single space.
    return pin.substring (0, pin.length() / 2) + " " + pin.substring (pin.length() / 2);
}

juce::String RemoteSettingsComponent::waitingText (const std::vector<RemoteSession::DelayedAddress>& waiting)
{
    if (waiting.empty())
        return "No address waits after wrong PINs.";
    juce::StringArray named;
    // Only the first waitingAddressesNamed entries are spelled out; with three waiting and the
    // limit at 2, the text ends in "and 1 more".
    for (size_t i = 0; i < waiting.size() && i < (size_t) waitingAddressesNamed; ++i)
        named.add (juce::String (waiting[i].address) + " (" + juce::String (waiting[i].wrongPins) + " wrong, "
                   + juce::String (waiting[i].secondsLeft) + " s)");
    auto text = "Waiting after wrong PINs: " + named.joinIntoString (", ");
    if (const auto more = (int) waiting.size() - waitingAddressesNamed; more > 0)
        text << " and " << more << " more";
    return text;
}

void RemoteSettingsComponent::timerCallback()
{
    waitingLabel.setText (waitingText (remote.delayedAddresses()), juce::dontSendNotification);
}

void RemoteSettingsComponent::setUp (EndpointRow& row, const juce::String& name)
{
    row.enabled.setButtonText (name);
    // At most five digits, so 99999 can be typed; read() keeps the current port whenever the
    // number fails isUsablePort.
    row.port.setInputRestrictions (5, "0123456789");
    row.reach.addItem ("This computer only", thisComputer);
    row.reach.addItem ("The network", network);
    for (auto* c : std::initializer_list<juce::Component*> { &row.enabled, &row.portLabel, &row.port, &row.reach, &row.status })
        addAndMakeVisible (c);

    // The row is recognised by its address, so the shared lambda knows which endpoint to write.
    const bool isWeb = &row == &webRow;
    // Any control of the row rewrites the whole endpoint from all of its fields, starting from the
    // stored endpoint.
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
    // An empty field gives 0, and values such as "80" or "70000" fail isUsablePort; in each case
    // the current port stays.
    if (const int port = row.port.getText().getIntValue(); RemoteSettings::isUsablePort (port))
        e.port = port;
    return e;
}

void RemoteSettingsComponent::show (EndpointRow& row, const RemoteSettings::Endpoint& e, const juce::String& status)
{
    // Notifications are off so that showing stored values does not call the row's apply again.
    row.enabled.setToggleState (e.enabled, juce::dontSendNotification);
    row.port.setText (juce::String (e.port), false);
    row.reach.setSelectedId (e.network ? network : thisComputer, juce::dontSendNotification);
    row.status.setText (status, juce::dontSendNotification);
}

juce::String RemoteSettingsComponent::webAddress() const
{
    const auto web = remote.getSettings().getWeb();
    // No address is shown while the web remote is off or while its server is not running.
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
    // A start error takes the web row's status line instead of the address.
    show (webRow, settings.getWeb(), settings.webStatus.isNotEmpty() ? settings.webStatus : address);
    show (oscRow, settings.getOsc(), settings.oscStatus);
    pinLabel.setText ("PIN: " + displayedPin (remote.getPin()), juce::dontSendNotification);
    oscSenders.setText (settings.getOscSenders().joinIntoString (", "), false);
    oscSendersNote.setText (oscSendersHint, juce::dontSendNotification);
    // Renews the waiting line now instead of at the next tick.
    timerCallback();
}

void RemoteSettingsComponent::layOut (EndpointRow& row, juce::Rectangle<int> area)
{
    // A row gets 72 px: 26 for the toggle, 26 for port and reach, and the rest for the status
    // line.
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
    // The fixed strips add up to 298 px, which fits inside preferredHeight.
    heading.setBounds (area.removeFromTop (24));
    layOut (webRow, area.removeFromTop (72));
    auto pinLine = area.removeFromTop (26);
    pinLabel.setBounds (pinLine.removeFromLeft (150));
    newPinButton.setBounds (pinLine.removeFromLeft (90).reduced (0, 1));
    waitingLabel.setBounds (area.removeFromTop (34));
    area.removeFromTop (10);
    layOut (oscRow, area.removeFromTop (72));
    auto sendersLine = area.removeFromTop (26);
    oscSendersLabel.setBounds (sendersLine.removeFromLeft (64));
    oscSenders.setBounds (sendersLine.reduced (0, 1));
    oscSendersNote.setBounds (area.removeFromTop (34));
}
