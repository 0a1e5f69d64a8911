/*
 * Shows image files as one downward stack. showPages decodes each file through the cache and keeps
 * only the valid images. Their files and sizes are pushed in the same loop, so index i in images,
 * shownFiles and the rebuilt layout names the same page. paint only draws the decoded images, and
 * clearPages reuses showPages with no files at the current width.
 */
#include "ScoreImageStack.h"

ScoreImageStack::ScoreImageStack()
{
    setName ("simpleComp");
    setOpaque (true);
}

void ScoreImageStack::showPages (const juce::Array<juce::File>& files, int width)
{
    shownFiles.clearQuick();
    images.clear();
    std::vector<juce::Rectangle<int>> sizes;
    for (auto& file : files)
    {
        auto image = cache.get (file);
        if (! image.isValid())
            continue;
        shownFiles.add (file);
        sizes.push_back (image.getBounds());
        images.push_back (std::move (image));
    }
    layout = ScoreImageLayout (sizes, width);
    // The height is kept at 1 or more, since an empty stack, as after clearPages, has a total
    // height of 0.
    setSize (width, juce::jmax (1, layout.totalHeight()));
    repaint();
}

void ScoreImageStack::clearPages()
{
    showPages ({}, getWidth());
}

juce::StringArray ScoreImageStack::shownFileNames() const
{
    juce::StringArray names;
    for (auto& file : shownFiles)
        names.add (file.getFileName());
    return names;
}

void ScoreImageStack::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    const auto clip = g.getClipBounds();
    for (size_t i = 0; i < images.size(); ++i)
    {
        const auto bounds = layout.pageBounds (i);
        // Pages outside the repainted region are skipped, so scrolling redraws only the visible
        // pages.
        if (bounds.intersects (clip))
            g.drawImage (images[i], bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

bool ScoreImageStack::isInterestedInFileDrag (const juce::StringArray& files)
{
    const auto& first = files[0];
    return first.endsWithIgnoreCase (".png") || first.endsWithIgnoreCase (".jpg") || first.endsWithIgnoreCase (".html");
}

void ScoreImageStack::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first dropped file is used, and only its name is passed on.
    if (files.isEmpty() || ! juce::File (files[0]).exists())
        return;
    if (onFileDropped)
        onFileDropped (juce::File (files[0]).getFileName());
}
