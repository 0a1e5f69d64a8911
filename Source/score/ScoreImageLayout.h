#pragma once
#include <juce_graphics/juce_graphics.h>
#include <vector>

/** Score pages stacked downwards at the display's width, each at its scaled height, and the
    mapping between score positions (the pages' own pixels, counted from the top of the first
    page) and display positions. */
class ScoreImageLayout
{
public:
    /** Lays out pages of the given own sizes (pages with no area are left out of the stack). */
    ScoreImageLayout (const std::vector<juce::Rectangle<int>>& ownSizes, int displayWidth);

    /** Where page i goes on the display (empty for a page without area). */
    juce::Rectangle<int> pageBounds (size_t i) const;

    /** The height of the whole stack on the display. */
    int totalHeight() const noexcept { return totalDisplayHeight; }

    /** The display position of a score position; a position beyond the last page continues at the
        last page's scale. */
    int displayYFor (int scoreLoc) const;

    /** The score position of a display position (the inverse of displayYFor). */
    int scoreLocFor (int displayY) const;

    /** The display width over the first page's own width (1 with no pages). */
    float firstScale() const;

private:
    struct Page
    {
        int ownTop = 0, ownHeight = 0;
        juce::Rectangle<int> bounds;
        double scale = 1.0;
    };

    const Page* pageForOwnY (int ownY) const;
    const Page* pageForDisplayY (int displayY) const;

    std::vector<Page> pages;          // one per input size, in order
    std::vector<size_t> stacked;      // indices of pages with area
    int totalDisplayHeight = 0;
};
