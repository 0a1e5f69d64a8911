/*
 * Puts StemListModel in a viewport and forwards stem-count and column changes to it. While files
 * are dragged over, it paints a highlight, and dropped files are passed to onFilesDropped.
 */
#include "StemListTable.h"
#include "song/StemNames.h"
#include "ui/SkinColours.h"

StemListTable::StemListTable (StemMixer& mixer)
    : model (mixer), viewport (model)
{
    setName ("StemListTable");
    addAndMakeVisible (viewport);
    setStemCount (StemNames::numDefaultStems);
}

StemListTable::~StemListTable()
{
    // Detaches the model without deleting it, since it is a member owned here.
    viewport.setViewedComponent (nullptr, false);
}

void StemListTable::setStemCount (int count)
{
    model.setStemCount (count);
    viewport.layoutStrips();
    repaint();
}

void StemListTable::setNumColumns (int columns)
{
    model.setNumColumns (columns);
}

void StemListTable::setDragHighlight (bool on)
{
    dragHighlight = on;
    repaint();
}

void StemListTable::fileDragEnter (const juce::StringArray&, int, int) { setDragHighlight (true); }
void StemListTable::fileDragExit (const juce::StringArray&)            { setDragHighlight (false); }

void StemListTable::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight goes off before the callback, whatever the callback then does.
    setDragHighlight (false);
    if (onFilesDropped)
        onFilesDropped (files);
}

void StemListTable::paint (juce::Graphics& g)
{
    // Paints nothing unless highlighted.
    if (dragHighlight)
        g.fillAll (gCol (63));
}

void StemListTable::resized()
{
    viewport.setBounds (getLocalBounds());
}
