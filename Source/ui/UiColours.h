#pragma once
#include <juce_graphics/juce_graphics.h>

/** The fixed colours of the player's own controls (the numbered skin colours are SkinColours). */
namespace UiColours
{
    const juce::Colour window      (0xff152731);
    const juce::Colour panel       (0xff2a3742);
    const juce::Colour raised      (0xff3a4752);
    const juce::Colour deep        (0xff1b252d);
    const juce::Colour light       (0xffa2a8ab);
    const juce::Colour alert       (0xfff47373);
    const juce::Colour comboFace   (0xffd3d3d3);
    const juce::Colour accent      (0xffffa500);
    const juce::Colour menuTextOn  (0xffff7171);
    const juce::Colour menuTextOff (0xffffffff);
}
