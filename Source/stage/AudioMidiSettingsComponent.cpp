/*
 * Lays out and drives the audio and MIDI settings window. The constructor builds the device
 * selector, the connect toggle, a dropout count refreshed every 500 ms, the output pair levels,
 * and the optional pedal bindings and remote column. It then listens to the device manager, so
 * each change is stored and the pair rows follow the open channels. show keeps a single window by
 * finding it by its title.
 */
#include "AudioMidiSettingsComponent.h"

namespace
{
    // The extra 12 pixels are the gap left of the remote section, trimmed off again in resized.
    constexpr int remoteColumnWidth = RemoteSettingsComponent::preferredWidth + 12;
}

AudioMidiSettingsComponent::AudioMidiSettingsComponent (AudioDeviceSettings& s, MidiFootControl* pedals, int maxOutputChannels,
                                                        StageRemote* remote)
    : settings (s),
      outputLevels (s),
      selector (s.getDeviceManager(), 0, 0, 2, juce::jmax (2, maxOutputChannels), true, false, true, false)
{
    addAndMakeVisible (selector);

    // Set without notification so the initial state does not write the setting back.
    connectButton.setToggleState (settings.getConnectToSystemOutputs(), juce::dontSendNotification);
    connectButton.onClick = [this] { settings.setConnectToSystemOutputs (connectButton.getToggleState()); };
    addAndMakeVisible (connectButton);
    addAndMakeVisible (dropoutsLabel);
    showDropouts();
    startTimer (500);

    addAndMakeVisible (outputLevels);
    showDevicePairs();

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
    addAndMakeVisible (songService);
    // From here on, every device change is stored through changeListenerCallback.
    settings.getDeviceManager().addChangeListener (this);
    // The remote's section is a column on the right: the rest keeps its place and the window its height.
    setSize (520 + (remote != nullptr ? remoteColumnWidth : 0),
             (pedals != nullptr ? 780 : 480) + SongServiceJoinComponent::preferredHeight);
}

AudioMidiSettingsComponent::~AudioMidiSettingsComponent()
{
    stopTimer();
    settings.getDeviceManager().removeChangeListener (this);
}

void AudioMidiSettingsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    settings.store();
    showDevicePairs();
}

void AudioMidiSettingsComponent::showDevicePairs()
{
    auto* device = settings.getDeviceManager().getCurrentAudioDevice();
    // Two active channels make one pair, so 6 set bits show 3 pairs and 5 show 2; with no device,
    // 2 pairs are shown.
    outputLevels.showPairs (device != nullptr ? device->getActiveOutputChannels().countNumberOfSetBits() / 2 : 2);
}

juce::String AudioMidiSettingsComponent::dropoutsText (int dropouts)
{
    return juce::String (dropouts) + (dropouts == 1 ? " dropout" : " dropouts") + " since start";
}

void AudioMidiSettingsComponent::showDropouts()
{
    const int dropouts = settings.countDropouts != nullptr ? settings.countDropouts() : 0;
    dropoutsLabel.setText (dropoutsText (dropouts), juce::dontSendNotification);
}

void AudioMidiSettingsComponent::show (AudioDeviceSettings& settings, MidiFootControl* pedals, int maxOutputChannels,
                                       StageRemote* remote)
{
    // Any top-level window with this title counts as the open one and is brought forward instead
    // of opening another.
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* w = juce::TopLevelWindow::getTopLevelWindow (i); w != nullptr && w->getName() == windowTitle)
        {
            w->toFront (true);
            return;
        }
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = windowTitle;
    // The dialog owns the content and deletes it with the window.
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
        // The column takes remoteColumnWidth from the right, then drops its left 12 pixels as the
        // gap.
        auto column = area.removeFromRight (remoteColumnWidth).withTrimmedLeft (remoteColumnWidth - RemoteSettingsComponent::preferredWidth);
        remoteSection->setBounds (column.removeFromTop (RemoteSettingsComponent::preferredHeight));
    }
    // Laid out bottom-up: each removeFromBottom stacks the next control above the last, and the
    // selector gets what is left at the top.
    songService.setBounds (area.removeFromBottom (SongServiceJoinComponent::preferredHeight));
    if (bindings != nullptr)
    {
        bindings->setBounds (area.removeFromBottom (260));
        pedalsLabel.setBounds (area.removeFromBottom (24));
    }
    dropoutsLabel.setBounds (area.removeFromBottom (24));
    connectButton.setBounds (area.removeFromBottom (28));
    outputLevels.setBounds (area.removeFromBottom (3 * OutputLevelsComponent::rowHeight));
    area.removeFromBottom (6);
    selector.setBounds (area);
}
