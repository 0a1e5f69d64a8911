/*
 * Stacks score pages vertically at one display width and converts between a page's own pixel
 * offset (score loc) and display y. Each page is scaled to displayWidth. A page with no size, or
 * any page when the width is not positive, keeps empty bounds and stays out of stacked, so it
 * takes no space and matches no lookup.
 */
#include "ScoreImageLayout.h"
#include <cmath>

ScoreImageLayout::ScoreImageLayout (const std::vector<juce::Rectangle<int>>& ownSizes, int displayWidth)
{
    int ownY = 0;
    int displayY = 0;
    for (auto& size : ownSizes)
    {
        Page page;
        if (size.getWidth() > 0 && size.getHeight() > 0 && displayWidth > 0)
        {
            // Example: a page of 1200×1600 at width 600 gets scale 0.5 and height 800. The next
            // page then starts at display y 800 and own y 1600.
            page.scale = (double) displayWidth / size.getWidth();
            page.ownTop = ownY;
            page.ownHeight = size.getHeight();
            const auto height = juce::roundToInt (size.getHeight() * page.scale);
            page.bounds = { 0, displayY, displayWidth, height };
            ownY += size.getHeight();
            displayY += height;
            // Recorded before push_back, so the value is this page's own index.
            stacked.push_back (pages.size());
        }
        pages.push_back (page);
    }
    totalDisplayHeight = displayY;
}

juce::Rectangle<int> ScoreImageLayout::pageBounds (size_t i) const
{
    return i < pages.size() ? pages[i].bounds : juce::Rectangle<int>();
}

const ScoreImageLayout::Page* ScoreImageLayout::pageForOwnY (int ownY) const
{
    for (auto i : stacked)
        if (ownY < pages[i].ownTop + pages[i].ownHeight)
            return &pages[i];
    // A y past the last page maps onto the last page, continuing its scale.
    return stacked.empty() ? nullptr : &pages[stacked.back()];
}

const ScoreImageLayout::Page* ScoreImageLayout::pageForDisplayY (int displayY) const
{
    for (auto i : stacked)
        if (displayY < pages[i].bounds.getBottom())
            return &pages[i];
    return stacked.empty() ? nullptr : &pages[stacked.back()];
}

int ScoreImageLayout::displayYFor (int scoreLoc) const
{
    const auto* page = pageForOwnY (scoreLoc);
    // With no usable page, the location is returned unchanged.
    if (page == nullptr)
        return scoreLoc;
    // Example, with the pages above: loc 2000 falls on the second page, giving 800 + (400 × 0.5) =
    // 1000.
    return page->bounds.getY() + (int) std::trunc ((scoreLoc - page->ownTop) * page->scale);
}

int ScoreImageLayout::scoreLocFor (int displayY) const
{
    const auto* page = pageForDisplayY (displayY);
    if (page == nullptr)
        return displayY;
    // The inverse mapping. Both directions truncate, so a round trip can lose a pixel.
    return page->ownTop + (int) std::trunc ((displayY - page->bounds.getY()) / page->scale);
}

float ScoreImageLayout::firstScale() const
{
    // 1.0 when no page is usable.
    return stacked.empty() ? 1.0f : (float) pages[stacked.front()].scale;
}
