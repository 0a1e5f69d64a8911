/*
 * Paints a view's background into the given Graphics: the menu column and top bar panels in every
 * view, the view's own panels, then the captions for the mixer and set list areas. Every rectangle
 * is given on the design canvas and scaled to the target size through DesignLayout, while font
 * heights are scaled by the height ratio alone.
 */
#include "ViewBackdrop.h"
#include "DesignLayout.h"
#include "ViewSwitcher.h"
#include "ui/UiColours.h"

namespace
{
    using View = ViewSwitcher::View;

    const juce::Colour captionGrey (0xffa0a9a9);

    /** Where the player's panels sit on the design canvas. */
    namespace Panels
    {
        const juce::Rectangle<int> menuColumn { 0, 96, 120, 452 };
        const juce::Rectangle<int> topBar { 130, 4, 1026, 166 };
        const juce::Rectangle<int> setList { 130, 180, 330, 580 };
        const juce::Rectangle<int> setListWide { 130, 180, 1020, 580 };
        const juce::Rectangle<int> stems { 470, 180, 680, 580 };
        const juce::Rectangle<int> stemsWide { 130, 180, 1020, 580 };
        const juce::Rectangle<int> content { 130, 180, 1020, 580 };
    }

    bool isScoreOrTutorialView (int view)
    {
        // The score view plus every view numbered from custom score to tutorial links, which takes
        // in image score, score links, tutorials and custom tutorial.
        return view == View::scoreView || (view >= View::customScoreView && view <= View::tutorialLinksView);
    }
}

juce::Rectangle<int> ViewBackdrop::scaled (juce::Rectangle<int> design) const
{
    return DesignLayout::scaled (design, width, height);
}

float ViewBackdrop::fontScale() const
{
    // Text follows the height only, so a wider window does not widen the captions.
    return (float) height / DesignLayout::designHeight;
}

void ViewBackdrop::panel (juce::Rectangle<int> design)
{
    g.setColour (UiColours::panel);
    g.fillRoundedRectangle (scaled (design).toFloat(), 8.0f);
}

void ViewBackdrop::caption (const juce::String& text, juce::Rectangle<int> design, juce::Colour colour, float fontHeight)
{
    g.setColour (colour);
    g.setFont (juce::Font (fontHeight * fontScale()));
    g.drawText (text, scaled (design), juce::Justification::centredLeft, true);
}

void ViewBackdrop::centredCaption (const juce::String& text, juce::Rectangle<int> design)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f * fontScale()));
    g.drawText (text, scaled (design), juce::Justification::centred, true);
}

void ViewBackdrop::paint (int view)
{
    panel (Panels::menuColumn);
    panel (Panels::topBar);

    switch (view)
    {
        case View::playerView:
            panel (Panels::setList);
            panel (Panels::stems);
            break;
        case View::bandView:
            panel (Panels::stemsWide);
            break;
        case View::setListView:
            panel (Panels::setListWide);
            break;
        case View::libraryView:
            panel (Panels::content);   // the library's backdrop
            break;
        case View::helpView:
            panel (Panels::content);
            caption ("Help", { 150, 190, 300, 40 }, UiColours::menuTextOn, 30.0f);
            break;
        case View::tunerView:
            panel (Panels::content);
            caption ("Tuner", { 150, 190, 300, 40 }, UiColours::menuTextOn, 30.0f);
            break;
        // Score and tutorial views get the content panel; the video view, the feedback view and
        // any other number get only the two common panels.
        default:
            if (isScoreOrTutorialView (view))
                panel (Panels::content);
            break;
    }

    // Captions come after the switch, so they are drawn over the panels.
    if (view == View::playerView || view == View::bandView)
    {
        centredCaption ("Key", { 983, 104, 78, 24 });
        centredCaption ("Tempo", { 1066, 104, 78, 24 });
        // The mixer captions follow the stems panel's left edge: 470 in the player view and 130 in
        // the band view, so "Mute" starts at 620 or 280.
        const int left = view == View::playerView ? Panels::stems.getX() : Panels::stemsWide.getX();
        caption ("Mute", { left + 150, 186, 60, 18 }, captionGrey);
        caption ("Solo", { left + 210, 186, 60, 18 }, captionGrey);
        caption ("Balance", { left + 270, 186, 80, 18 }, captionGrey);
    }
    if (view == View::playerView || view == View::setListView)
    {
        caption ("from", { 140, 652, 40, 22 }, captionGrey);
        caption ("to", { 256, 652, 24, 22 }, captionGrey);
        caption ("loop", { 344, 652, 36, 22 }, captionGrey);
        caption ("time", { 140, 680, 40, 22 }, captionGrey);
    }
}
