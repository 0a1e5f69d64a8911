#pragma once
#include "AudioDeviceSettings.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** The levels of the device's output pairs other than Main (Main follows the master volume):
    one slider per pair, "3/4 Monitor" first, stored as they move. The rows follow the device's
    outputs, and scroll when there are more than fit. Message thread only. */
class OutputLevelsComponent : public juce::Component
{
public:
    explicit OutputLevelsComponent (AudioDeviceSettings& settings);

    /** Shows a row for each pair of a device of numPairs pairs (Monitor at least). */
    void showPairs (int numPairs);
    int getNumRows() const { return rows.size(); }
    /** The slider of an output pair (2 up), or nullptr when it has no row. */
    juce::Slider* getSlider (int pair);

    void resized() override;

    static constexpr int rowHeight = 28;

private:
    struct Row : public juce::Component
    {
        Row (AudioDeviceSettings& settings, int pair);
        void resized() override;
        const int pair;
        juce::Label label;
        juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    };

    AudioDeviceSettings& settings;
    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<Row> rows;
};
