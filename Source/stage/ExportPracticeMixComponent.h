#pragma once
#include "PracticeMixExport.h"
#include <juce_gui_basics/juce_gui_basics.h>

struct SectionModelData;

/** The "Export Practice Mix..." dialog: whole song or section A to section B repeated
    N times, WAV or FLAC, and the folder (remembered in the settings). Export starts
    the export window and closes the dialog. Message thread only. */
class ExportPracticeMixComponent : public juce::Component
{
public:
    struct Section
    {
        juce::String name;
        double start = 0, stop = 0;   ///< seconds
    };

    /** The loaded song: its media, its current mix, its title and sections. */
    ExportPracticeMixComponent (std::shared_ptr<const MediaSource> media, PracticeMixOptions currentMix,
                                juce::String songTitle, std::vector<Section> sections, juce::PropertiesFile* settings);
    ~ExportPracticeMixComponent() override;

    static std::vector<Section> sectionsOf (const SectionModelData& data);

    /** Opens the dialog in its own window. */
    static void show (std::unique_ptr<ExportPracticeMixComponent> content);

    /** The options and file the dialog's choices give. */
    PracticeMixOptions chosenOptions() const;
    juce::File chosenFile() const;

    /** Starts the export window (as the Export button does). */
    void startExport();

    /** When an export ends: success or the reason. Defaults to a message box for failures. */
    std::function<void (bool ok, const juce::String& error)> onExportFinished;

    void setSectionRange (int first, int last, int times);
    void setFormat (PracticeMixOptions::Format format);
    void setFolder (const juce::File& folder);
    juce::File getFolder() const { return folder; }

    static constexpr const char* folderKey = "practiceMixFolder";

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void chooseFolder();
    void updateFileName();
    void closeDialog();
    bool wholeSong() const { return wholeButton.getToggleState(); }

    std::shared_ptr<const MediaSource> media;
    const PracticeMixOptions currentMix;
    const juce::String songTitle;
    const std::vector<Section> sections;
    juce::PropertiesFile* settings;
    juce::File folder;

    juce::ToggleButton wholeButton { "Whole song" }, rangeButton { "From section" };
    juce::ComboBox fromBox, toBox, formatBox;
    juce::Label toLabel { {}, "to" }, timesLabel { {}, "times" }, formatLabel { {}, "Format" };
    juce::Slider timesSlider { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
    juce::Label folderLabel, fileNameLabel;
    juce::TextButton folderButton { "Folder..." }, exportButton { "Export" }, cancelButton { "Cancel" };
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPracticeMixComponent)
};
