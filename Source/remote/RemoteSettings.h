#pragma once
#include "NetworkAddress.h"
#include <juce_data_structures/juce_data_structures.h>
#include <optional>
#include <vector>

/** The "Remote" choices of the Audio and MIDI Settings window, kept in the settings: the web
    remote and OSC, each off by default, on its port, on this computer only unless the user
    picks the network; the remote's PIN; and the addresses whose OSC is heard over the network.
    Message thread only. */
class RemoteSettings
{
public:
    struct Endpoint
    {
        bool enabled = false;
        int port = 0;
        bool network = false;   ///< false: loopback only

        bool operator== (const Endpoint& o) const { return enabled == o.enabled && port == o.port && network == o.network; }
        bool operator!= (const Endpoint& o) const { return ! (*this == o); }
    };

    static constexpr int defaultWebPort = 8920;
    static constexpr int defaultOscPort = 8921;

    explicit RemoteSettings (juce::PropertiesFile* settings);

    Endpoint getWeb() const { return web; }
    Endpoint getOsc() const { return osc; }
    void setWeb (Endpoint);
    void setOsc (Endpoint);

    /** The addresses besides this computer whose OSC messages are heard on the network, as
        the user typed them (normalised); none: this computer only. */
    juce::StringArray getOscSenders() const { return oscSenders; }
    std::vector<NetworkAddress> getOscSenderAddresses() const;
    /** Takes addresses separated by commas or spaces; nothing (and false) when one is not an
        IP address, so that a typing slip never silently opens or closes OSC to someone. */
    bool setOscSenders (const juce::String& typed);
    /** The addresses in typed text, each in its usual form; nothing when one is not an address. */
    static std::optional<juce::StringArray> parseSenders (const juce::String& typed);

    /** The stored PIN; empty when none was stored (the remote makes one). */
    juce::String getStoredPin() const;
    void storePin (const juce::String& pin);

    /** A port the user may choose: above the privileged range. */
    static bool isUsablePort (int port) { return port >= 1024 && port <= 65535; }

    /** After every change (the remote restarts, the window refreshes). */
    std::function<void()> onChanged;

    // What the running servers report, for the window: "" when fine.
    juce::String webStatus, oscStatus;
    void statusChanged();
    std::function<void()> onStatusChanged;

private:
    Endpoint read (const char* prefix, int defaultPort) const;
    void write (const char* prefix, const Endpoint&);

    juce::PropertiesFile* settings;
    Endpoint web, osc;
    juce::StringArray oscSenders;
};
