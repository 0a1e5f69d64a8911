#pragma once
#include "stemViewPort.h"

/** The stem area: the strips in their scrolling view, on a panel that takes dropped
    files and shows when files are dragged over it. */
class StemListTable : public juce::Component,
                      public juce::FileDragAndDropTarget
{
public:
    explicit StemListTable (StemMixer& mixer);
    ~StemListTable() override;

    /** The song's stem count: strips made, shown and the container sized for it. */
    void setStemCount (int count);
    void setNumColumns (int columns);

    StemListModel& getModel() { return model; }
    stemViewPort& getViewport() { return viewport; }

    /** Files dropped on the stem area. */
    std::function<void (const juce::StringArray& files)> onFilesDropped;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setDragHighlight (bool on);

    StemListModel model;
    stemViewPort viewport;
    bool dragHighlight = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StemListTable)
};
