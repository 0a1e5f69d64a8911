#pragma once
#include "StageRemote.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The "Remote" section of the Audio and MIDI Settings window: the web remote and OSC, each
    on or off, its port and "This computer only" or "The network", the PIN with "New PIN",
    and what the running remote reports (its address, or why it could not start). */
class RemoteSettingsComponent : public juce::Component
{
public:
    explicit RemoteSettingsComponent (StageRemote& remote);
    ~RemoteSettingsComponent() override;

    /** A column beside the device settings. */
    static constexpr int preferredWidth = 300, preferredHeight = 216;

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

private:
    void setUp (EndpointRow& row, const juce::String& name);
    void show (EndpointRow& row, const RemoteSettings::Endpoint& e, const juce::String& status);
    static RemoteSettings::Endpoint read (const EndpointRow& row, const RemoteSettings::Endpoint& current);
    void refresh();
    void layOut (EndpointRow& row, juce::Rectangle<int> area);
    juce::String webAddress() const;

    StageRemote& remote;
    juce::Label heading { {}, "Remote" };
    EndpointRow webRow, oscRow;
    juce::Label pinLabel;
    juce::TextButton newPinButton { "New PIN" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RemoteSettingsComponent)
};
