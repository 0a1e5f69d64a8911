/*
 * Scrolls a strip container sized from the viewport: each resize sets the row height and stretches
 * the container by a factor chosen from the stem count, so a height of 110 with the default stems
 * gives 130.
 */
#include "stemViewPort.h"
#include "song/StemNames.h"

stemViewPort::stemViewPort (StemListModel& s) : strips (s)
{
    setName ("stemViewPort");
    setViewedComponent (&strips, false);
    setScrollBarsShown (true, false);
}

int stemViewPort::containerHeight (int areaHeight, int numStems)
{
    const double factor = numStems <= StemNames::numDefaultStems ? 1.1818182 : 3.7792208;
    return (int) (areaHeight * factor);
}

void stemViewPort::layoutStrips()
{
    strips.setRowHeight (StemListModel::rowHeight (getHeight()));
    strips.setSize (getMaximumVisibleWidth(), containerHeight (getHeight(), strips.getStemCount()));
}

void stemViewPort::resized()
{
    juce::Viewport::resized();
    layoutStrips();
}
