/*
 * Holds the stem strips and lays them out in a column-major grid. setStemCount only ever adds
 * strips; it shows the first count of them and hides the rest for later songs. Strip i is made for
 * stem i + 1.
 */
#include "StemListModel.h"
#include "song/StemNames.h"

StemListModel::StemListModel (StemMixer& m) : mixer (m)
{
    setName ("StemListModel");
}

void StemListModel::setStemCount (int count)
{
    stemCount = juce::jlimit (0, MixState::maxStems, count);
    mixer.ensureStrips (stemCount);
    // Strips are made up to the mixer's strip count, which can be more than stemCount; the extra
    // ones stay hidden.
    while (trackComp.size() < mixer.getNumStrips())
        addChildComponent (trackComp.add (new TrackControlComp (mixer, trackComp.size() + 1)));
    for (int i = 0; i < trackComp.size(); ++i)
        trackComp[i]->setVisible (i < stemCount);
    resized();
}

void StemListModel::setNumColumns (int columns)
{
    numColumns = juce::jmax (1, columns);
    resized();
}

int StemListModel::rowHeight (int areaHeight)
{
    // Fourteen strips fill a little more than the area, as the container's height factor does.
    return juce::roundToInt (areaHeight * 1.1818182 / StemNames::numDefaultStems);
}

void StemListModel::setRowHeight (int height)
{
    stripHeight = juce::jmax (1, height);
    resized();
}

void StemListModel::resized()
{
    // Rows are the stem count divided by the columns, rounded up and at least 1. Strips fill the
    // first column top to bottom, then the next. For example, 14 stems in 2 columns gives 7 rows,
    // and index 9 lands in column 1, row 2.
    const int rows = juce::jmax (1, (stemCount + numColumns - 1) / numColumns);
    const int columnWidth = getWidth() / numColumns;
    for (int i = 0; i < stemCount && i < trackComp.size(); ++i)
        trackComp[i]->setBounds ((i / rows) * columnWidth, (i % rows) * stripHeight, columnWidth, stripHeight);
}
