#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include "ScoreImageCache.h"
#include "ScoreImageLayout.h"
#include <functional>

/** The content of the score viewport: the pages of a score part stacked downwards at the
    component's width, each at its scaled height. Pages are decoded once and kept; painting only
    draws them. Also takes score files dropped on it (they only join the score image chooser). */
class ScoreImageStack : public juce::Component,
                        public juce::FileDragAndDropTarget
{
public:
    ScoreImageStack();

    /** Shows these files (missing or undecodable ones are skipped, the next moves up) at the given
        width; the component's height becomes the stack's. */
    void showPages (const juce::Array<juce::File>& files, int width);

    /** Removes every page. */
    void clearPages();

    /** The file names of the pages shown, in order (skipped files are not listed). */
    juce::StringArray shownFileNames() const;

    const ScoreImageLayout& getLayout() const noexcept { return layout; }
    ScoreImageCache& getCache() noexcept { return cache; }

    /** Called with the name of a dropped score file. */
    std::function<void (const juce::String&)> onFileDropped;

    void paint (juce::Graphics&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    ScoreImageCache cache;
    juce::Array<juce::File> shownFiles;
    std::vector<juce::Image> images;
    ScoreImageLayout layout { {}, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScoreImageStack)
};
