/*
 * Builds the Export Practice Mix dialog. The user picks the whole song or a repeated range of
 * sections, a repeat count, WAV or FLAC and a folder, and the file name shown follows the format
 * and folder. chosenOptions copies the current mix and adds the range, while chosenFile names the
 * file from the title, rate, pitch and format. Export hands both to a new PracticeMixExportWindow
 * and closes the dialog. With a properties file, the folder is remembered there.
 */
#include "ExportPracticeMixComponent.h"
#include "PracticeMixExportWindow.h"
#include "song/SectionModelData.h"

namespace
{
    enum { wavId = 1, flacId = 2 };
}

ExportPracticeMixComponent::ExportPracticeMixComponent (std::shared_ptr<const MediaSource> m, PracticeMixOptions mix,
                                                        juce::String title, std::vector<Section> s,
                                                        juce::PropertiesFile* props)
    : media (std::move (m)), currentMix (std::move (mix)), songTitle (std::move (title)), sections (std::move (s)),
      settings (props)
{
    for (auto* b : { &wholeButton, &rangeButton })
    {
        // Radio group 1 makes whole-song and range exclusive.
        b->setRadioGroupId (1);
        b->onClick = [this] { updateFileName(); };
        addAndMakeVisible (b);
    }
    wholeButton.setToggleState (true, juce::dontSendNotification);
    // Without sections the range choice stays disabled and the boxes stay empty.
    rangeButton.setEnabled (! sections.empty());

    for (auto* box : { &fromBox, &toBox })
    {
        for (size_t i = 0; i < sections.size(); ++i)
            box->addItem (sections[i].name.isNotEmpty() ? sections[i].name : juce::String ((int) i + 1), (int) i + 1);
        // From starts at the first section and To at the last, so choosing the range at once
        // covers every section.
        box->setSelectedItemIndex (box == &fromBox ? 0 : (int) sections.size() - 1, juce::dontSendNotification);
        // Touching either box picks the range button without notification; the file name does not
        // depend on the range.
        box->onChange = [this] { rangeButton.setToggleState (true, juce::dontSendNotification); };
        addAndMakeVisible (box);
    }
    // The repeat count runs from 1 to 50 in steps of 1.
    timesSlider.setRange (1, 50, 1);
    timesSlider.setValue (1, juce::dontSendNotification);
    formatBox.addItem ("WAV", wavId);
    formatBox.addItem ("FLAC", flacId);
    formatBox.setSelectedId (wavId, juce::dontSendNotification);
    formatBox.onChange = [this] { updateFileName(); };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &toLabel, &timesSlider, &timesLabel, &formatLabel, &formatBox,
                                                                         &folderLabel, &fileNameLabel, &folderButton,
                                                                         &exportButton, &cancelButton })
        addAndMakeVisible (c);

    folderButton.onClick = [this] { chooseFolder(); };
    exportButton.onClick = [this] { startExport(); };
    cancelButton.onClick = [this] { closeDialog(); };

    const auto fallback = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // Starts in the stored folder, or the user's music folder; setFolder stores it again and fills
    // in the file name.
    setFolder (settings != nullptr ? juce::File (settings->getValue (folderKey, fallback.getFullPathName())) : fallback);
    setSize (440, 230);
}

ExportPracticeMixComponent::~ExportPracticeMixComponent() = default;

std::vector<ExportPracticeMixComponent::Section> ExportPracticeMixComponent::sectionsOf (const SectionModelData& data)
{
    std::vector<Section> result;
    for (int i = 0; i < data.getNumSections(); ++i)
        result.push_back ({ data.chapName[i], data.startTime[i], data.stopTime[i] });
    return result;
}

void ExportPracticeMixComponent::show (std::unique_ptr<ExportPracticeMixComponent> content)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Export Practice Mix";
    options.content.setOwned (content.release());
    options.resizable = false;
    options.useNativeTitleBar = true;
    options.launchAsync();
}

PracticeMixOptions ExportPracticeMixComponent::chosenOptions() const
{
    auto options = currentMix;
    // Ranges of the current mix are cleared, so the whole-song choice exports with no repeat.
    options.request.ranges.clear();
    if (! wholeSong() && ! sections.empty())
    {
        // A negative index (nothing selected) becomes 0, and To is never before From: from index 2
        // and to index 0 give sections[2].start to sections[2].stop.
        const auto first = (size_t) juce::jmax (0, fromBox.getSelectedItemIndex());
        const auto last = (size_t) juce::jmax ((int) first, toBox.getSelectedItemIndex());
        // last is clamped to the final section before its stop time is read.
        options.repeatRange (sections[first].start, sections[juce::jmin (last, sections.size() - 1)].stop,
                             (int) timesSlider.getValue());
    }
    options.format = formatBox.getSelectedId() == flacId ? PracticeMixOptions::Format::flac : PracticeMixOptions::Format::wav;
    return options;
}

juce::File ExportPracticeMixComponent::chosenFile() const
{
    const auto options = chosenOptions();
    // The name uses only the title, rate, pitch and format, so the range has no effect on it.
    return folder.getChildFile (PracticeMixExport::fileNameFor (songTitle, options.request.rate, options.request.pitchCents,
                                                                options.format));
}

void ExportPracticeMixComponent::setSectionRange (int first, int last, int times)
{
    rangeButton.setToggleState (true, juce::dontSendNotification);
    fromBox.setSelectedItemIndex (first, juce::dontSendNotification);
    toBox.setSelectedItemIndex (last, juce::dontSendNotification);
    timesSlider.setValue (times, juce::dontSendNotification);
}

void ExportPracticeMixComponent::setFormat (PracticeMixOptions::Format format)
{
    formatBox.setSelectedId (format == PracticeMixOptions::Format::flac ? flacId : wavId, juce::dontSendNotification);
    updateFileName();
}

void ExportPracticeMixComponent::setFolder (const juce::File& f)
{
    folder = f;
    folderLabel.setText (folder.getFullPathName(), juce::dontSendNotification);
    if (settings != nullptr)
        settings->setValue (folderKey, folder.getFullPathName());
    updateFileName();
}

void ExportPracticeMixComponent::chooseFolder()
{
    // Kept as a member so the chooser stays alive while its asynchronous dialog is open.
    chooser = std::make_unique<juce::FileChooser> ("Folder for practice mixes", folder);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                          [this] (const juce::FileChooser& fc)
                          {
                              // An empty File means the chooser was dismissed, and the folder
                              // stays as it was.
                              if (fc.getResult() != juce::File())
                                  setFolder (fc.getResult());
                          });
}

void ExportPracticeMixComponent::updateFileName()
{
    fileNameLabel.setText (chosenFile().getFileName(), juce::dontSendNotification);
}

void ExportPracticeMixComponent::startExport()
{
    // The options and the file are read from the controls before closeDialog ends this dialog.
    auto* window = new PracticeMixExportWindow (media, chosenOptions(), chosenFile());
    window->onFinished = onExportFinished != nullptr
                             ? onExportFinished
                             : [] (bool ok, const juce::String& error)
                               {
                                   // A set onExportFinished replaces this handler; here, any
                                   // failure other than "cancelled" shows its error text in a
                                   // warning box.
                                   if (! ok && error != "cancelled")
                                       juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon,
                                                                               "Export Practice Mix", error);
                               };
    window->launch();
    closeDialog();
}

void ExportPracticeMixComponent::closeDialog()
{
    // Does nothing when the component sits in no DialogWindow.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (0);
}

void ExportPracticeMixComponent::resized()
{
    auto area = getLocalBounds().reduced (12);
    // Each row is 26 pixels tall, followed by a 6-pixel gap.
    auto row = [&area] { auto r = area.removeFromTop (26); area.removeFromTop (6); return r; };

    wholeButton.setBounds (row().removeFromLeft (200));
    auto r = row();
    rangeButton.setBounds (r.removeFromLeft (110));
    fromBox.setBounds (r.removeFromLeft (110));
    toLabel.setBounds (r.removeFromLeft (28));
    toBox.setBounds (r.removeFromLeft (110));
    r = row();
    // Indents the slider under the boxes, past the range button's 110 pixels.
    r.removeFromLeft (110);
    timesSlider.setBounds (r.removeFromLeft (110));
    timesLabel.setBounds (r.removeFromLeft (60));
    r = row();
    formatLabel.setBounds (r.removeFromLeft (110));
    formatBox.setBounds (r.removeFromLeft (110));
    r = row();
    folderButton.setBounds (r.removeFromLeft (100));
    folderLabel.setBounds (r);
    fileNameLabel.setBounds (row());
    // Cancel sits at the right edge, with Export 8 pixels to its left, on the bottom 28 pixels.
    r = area.removeFromBottom (28);
    cancelButton.setBounds (r.removeFromRight (90));
    r.removeFromRight (8);
    exportButton.setBounds (r.removeFromRight (90));
}

void ExportPracticeMixComponent::paint (juce::Graphics& g)
{
    // The dialog's own background is light; the controls are drawn for the window colour.
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}
