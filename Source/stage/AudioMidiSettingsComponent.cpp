#include "AudioMidiSettingsComponent.h"

namespace
{
    constexpr int remoteColumnWidth = RemoteSettingsComponent::preferredWidth + 12;
}

AudioMidiSettingsComponent::AudioMidiSettingsComponent (AudioDeviceSettings& s, MidiFootControl* pedals, int maxOutputChannels,
                                                        StageRemote* remote)
    : settings (s),
      selector (s.getDeviceManager(), 0, 0, 2, juce::jmax (2, maxOutputChannels), true, false, true, false)
{
    addAndMakeVisible (selector);

    monitorSlider.setRange (0.0, 1.0, 0.01);
    monitorSlider.setValue (settings.getMonitorLevel(), juce::dontSendNotification);
    monitorSlider.onValueChange = [this] { settings.setMonitorLevel (monitorSlider.getValue()); };
    addAndMakeVisible (monitorLabel);
    addAndMakeVisible (monitorSlider);

    if (pedals != nullptr)
    {
        bindings = std::make_unique<MidiBindingsComponent> (*pedals);
        addAndMakeVisible (pedalsLabel);
        addAndMakeVisible (*bindings);
    }
    if (remote != nullptr)
    {
        remoteSection = std::make_unique<RemoteSettingsComponent> (*remote);
        addAndMakeVisible (*remoteSection);
    }
    settings.getDeviceManager().addChangeListener (this);
    // The remote's section is a column on the right: the rest keeps its place and the window its height.
    setSize (520 + (remote != nullptr ? remoteColumnWidth : 0), pedals != nullptr ? 720 : 420);
}

AudioMidiSettingsComponent::~AudioMidiSettingsComponent()
{
    settings.getDeviceManager().removeChangeListener (this);
}

void AudioMidiSettingsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    settings.store();
}

void AudioMidiSettingsComponent::show (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels,
                                       StageRemote* remote)
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w != nullptr && w->getName() == windowTitle)
        {
            w->toFront (true);
            return;
        }
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = windowTitle;
    options.content.setOwned (new AudioMidiSettingsComponent (settings, pedals, maxOutputChannels, remote));
    options.resizable = true;
    options.useNativeTitleBar = true;
    options.escapeKeyTriggersCloseButton = true;
    options.launchAsync();
}

void AudioMidiSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AudioMidiSettingsComponent::resized()
{
    auto area = getLocalBounds().reduced (8);
    if (remoteSection != nullptr)
    {
        auto column = area.removeFromRight (remoteColumnWidth).withTrimmedLeft (remoteColumnWidth - RemoteSettingsComponent::preferredWidth);
        remoteSection->setBounds (column.removeFromTop (RemoteSettingsComponent::preferredHeight));
    }
    if (bindings != nullptr)
    {
        bindings->setBounds (area.removeFromBottom (260));
        pedalsLabel.setBounds (area.removeFromBottom (24));
    }
    auto monitor = area.removeFromBottom (28);
    monitorLabel.setBounds (monitor.removeFromLeft (150));
    monitorSlider.setBounds (monitor);
    area.removeFromBottom (6);
    selector.setBounds (area);
}
