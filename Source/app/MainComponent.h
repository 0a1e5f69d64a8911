#pragma once
#include <juce_gui_extra/juce_gui_extra.h>

/** Owns every control, model, timer and thread of the player and wires them together;
    the behaviour of each feature lives in the class of its subsystem. */
class MainComponent : public juce::Component
{
public:
    MainComponent();
    ~MainComponent() override;

    /** Hides the "starting up" notice once the main window is shown. */
    void hideStartupNotice();

    /** The user settings, open for the whole run. */
    juce::PropertiesFile* getProps() const { return props; }

    /** Menu commands. */
    void openSetlistFile();
    void saveSetlistToFile();
    void convertCorvelMusicFolderToSong();
    void doUpdateSettings();

    /** The initial size from the main display's area: 1160 x 770 when it fits, else the same proportion. */
    static juce::Rectangle<int> initialSize (juce::Rectangle<int> displayArea);

    void paint (juce::Graphics&) override;

private:
    void showStartupNotice();
    void chooseInitialSize();

    std::unique_ptr<juce::AlertWindow> startupNotice;
    juce::ApplicationProperties appProperties;
    juce::PropertiesFile* props = nullptr;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
