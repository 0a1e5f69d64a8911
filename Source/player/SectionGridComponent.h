#pragma once
#include "CustomGridModel3.h"
#include "SectionGridHost.h"

/** The sections grid: the table "TableName" over the section model, with the actions of the
    "add Row", "del Row" and "save to File" buttons and the section edit dialog. */
class SectionGridComponent : public juce::Component,
                             public SectionGridOwner
{
public:
    SectionGridComponent (SectionGridHost& host, QuickTimeMovieComponent* player);
    ~SectionGridComponent() override;

    CustomGridModel3& getModel() noexcept        { return model; }
    juce::TableListBox& getTable() noexcept      { return table; }

    /** "add Row". */
    void addRowClicked();

    /** "del Row". */
    void delRowClicked();

    /** "save to File": rewrites the loaded song's metadata file with the song data fields and the
        sections. Returns whether the file was written. */
    bool saveToFileClicked();

    //==============================================================================
    void sectionsChanged() override;
    void refreshSectionGrid() override;
    void refreshSongTable() override;
    void setLoopSection (int row) override;
    bool checkSongLoaded() override;
    double getSongLengthSeconds() override;
    void showMessage (const juce::String& title, const juce::String& text) override;
    std::optional<juce::String> askSectionText (const juce::String& title, const juce::String& currentText) override;

    void resized() override;

private:
    SectionGridHost& host;
    CustomGridModel3 model;
    juce::TableListBox table { "TableName", &model };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionGridComponent)
};
