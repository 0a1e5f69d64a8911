#pragma once
#include "library/SetList.h"
#include "player/MyTimeSliderLookAndFeel.h"
#include "player/QuickTimeMovieComponent.h"
#include "remote/StageState.h"

/** Reads the stage state from the main window's own controls: the sections, position and
    length exactly as the time bar paints them, the set list, the title, the TEMPO and PITCH
    displays and the master slider. */
class StageStateSource
{
public:
    struct Controls
    {
        const MyTimeSliderLookAndFeel& timeBarLook;
        SetList& setList;
        const QuickTimeMovieComponent& player;
        const juce::Label& title;
        const juce::Label& tempo;
        const juce::Label& key;
        const juce::Slider& masterLevel;
    };

    explicit StageStateSource (Controls c) : controls (c) {}

    StageState collect() const;

private:
    void collectSections (StageState& state) const;

    Controls controls;
};
