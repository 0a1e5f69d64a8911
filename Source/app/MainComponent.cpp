#include "MainComponent.h"
#include "AppFolders.h"
#include "PlayerLog.h"
#include "SettingsStore.h"
#include "StartupFiles.h"

MainComponent::MainComponent()
{
    showStartupNotice();

    // The settings object exists from here; it is opened once the library is read.
    // Connectivity check, control document and remote song list: added with the online services.

    StartupFiles::deleteTemporaryFiles (AppFolders::getSongsFolder());

    // Controls, views, set list, sections grid, time bar, stem strips and library: added with their subsystems.

    props = SettingsStore::open (appProperties);

    // Set-list restore, the task and engine-check timers: added with the player and the set list.

    chooseInitialSize();

    // Login of the saved user: added with the online services.
}

MainComponent::~MainComponent()
{
    appProperties.closeFiles();
}

void MainComponent::showStartupNotice()
{
    startupNotice = std::make_unique<juce::AlertWindow> ("The Quorvane is starting up", "Please wait...",
                                                         juce::MessageBoxIconType::NoIcon);
    startupNotice->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff2a3742));
    startupNotice->setColour (juce::AlertWindow::textColourId, juce::Colour (0xffff8080));
    startupNotice->setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff000000));
    startupNotice->enterModalState (false);
    startupNotice->setVisible (true);
}

void MainComponent::hideStartupNotice()
{
    if (startupNotice != nullptr)
    {
        startupNotice->exitModalState (0);
        startupNotice->setVisible (false);
    }
}

juce::Rectangle<int> MainComponent::initialSize (juce::Rectangle<int> displayArea)
{
    const int w = displayArea.getWidth();
    const int h = displayArea.getHeight() - 50;
    if (w >= 1160 && h >= 770)
        return { 1160, 770 };
    return { (int) (h * 1.5064935), h };
}

void MainComponent::chooseInitialSize()
{
    juce::Rectangle<int> area { 1160, 820 };
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->totalArea;
    setSize (initialSize (area).getWidth(), initialSize (area).getHeight());
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b252d));
}

void MainComponent::openSetlistFile()
{
    plog ("openSetlistFile");
    fileChooser = std::make_unique<juce::FileChooser> ("Open Setlist File...", AppFolders::getSongsFolder(), "*.qzmsl");
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [] (const juce::FileChooser& chooser)
                              {
                                  plog ("openSetlistFile chosen: " + chooser.getResult().getFullPathName());
                              });
}

void MainComponent::saveSetlistToFile()
{
    plog ("saveSetlistToFile");
}

void MainComponent::convertCorvelMusicFolderToSong()
{
    plog ("convertCorvelMusicFolderToSong");
}

void MainComponent::doUpdateSettings()
{
    plog ("doUpdateSettings 1 ");
}
