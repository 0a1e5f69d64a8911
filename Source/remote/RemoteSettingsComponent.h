#pragma once
#include "StageRemote.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The "Remote" section of the Audio and MIDI Settings window: the web remote and OSC, each
    on or off, its port and "This computer only" or "The network", the PIN with "New PIN" and
    the addresses that wait after wrong PINs, the senders whose OSC is heard over the network,
    and what the running remote reports (its address, or why it could not start). */
class RemoteSettingsComponent : public juce::Component, private juce::Timer
{
public:
    explicit RemoteSettingsComponent (StageRemote& remote);
    ~RemoteSettingsComponent() override;

    /** A column beside the device settings. */
    static constexpr int preferredWidth = 300, preferredHeight = 300;
    /** How many waiting addresses are named before "and N more". */
    static constexpr int waitingAddressesNamed = 2;

    void resized() override;

    /** The row of one endpoint: on/off, port and reach. */
    struct EndpointRow
    {
        juce::ToggleButton enabled;
        juce::Label portLabel { {}, "Port" };
        juce::TextEditor port;
        juce::ComboBox reach;
        juce::Label status;
    };
    EndpointRow& getWebRow() { return webRow; }
    EndpointRow& getOscRow() { return oscRow; }
    juce::Label& getPinLabel() { return pinLabel; }
    juce::TextButton& getNewPinButton() { return newPinButton; }
    juce::Label& getWaitingLabel() { return waitingLabel; }
    juce::TextEditor& getOscSendersEditor() { return oscSenders; }
    juce::Label& getOscSendersNote() { return oscSendersNote; }

    /** The PIN as the window shows it: two groups of four, easier to read out and type. */
    static juce::String displayedPin (const juce::String& pin);
    /** What the window says of the addresses waiting after wrong PINs. */
    static juce::String waitingText (const std::vector<RemoteSession::DelayedAddress>& waiting);

    /** Shows again what may have changed by itself: the addresses that wait. */
    void timerCallback() override;

private:
    void setUp (EndpointRow& row, const juce::String& name);
    void setUpOscSenders();
    void applyOscSenders();
    void show (EndpointRow& row, const RemoteSettings::Endpoint& e, const juce::String& status);
    static RemoteSettings::Endpoint read (const EndpointRow& row, const RemoteSettings::Endpoint& current);
    void refresh();
    void layOut (EndpointRow& row, juce::Rectangle<int> area);
    juce::String webAddress() const;

    StageRemote& remote;
    juce::Label heading { {}, "Remote" };
    EndpointRow webRow, oscRow;
    juce::Label pinLabel, waitingLabel;
    juce::TextButton newPinButton { "New PIN" };
    juce::Label oscSendersLabel { {}, "Senders" };
    juce::TextEditor oscSenders;
    juce::Label oscSendersNote;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemoteSettingsComponent)
};
