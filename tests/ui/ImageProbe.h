/*
 * Helpers that render drawing code into ARGB images and measure the result, so tests can check
 * painting by counting or weighing pixels. paint is the base the others build on: it fills a
 * background colour and then runs the caller's painter. render draws a Drawable fitted into the
 * whole image. The counters and the ink helpers read the pixels back one at a time.
 */
#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

/** Small helpers that render into images and read pixels back. */
namespace ImageProbe
{
    inline juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                              juce::Colour background = juce::Colours::transparentBlack)
    {
        /* The image starts cleared and is then filled with the background. With the default
           transparent black, countVisiblePixels sees only what the painter drew. */
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (background);
        painter (g);
        return image;
    }

    inline juce::Image render (const juce::Drawable& drawable, int width, int height)
    {
        return paint (width, height, [&] (juce::Graphics& g)
        {
            /* RectanglePlacement::centred scales the drawable to fit the image while keeping its
               proportions, and centres it. */
            drawable.drawWithin (g, { 0.0f, 0.0f, (float) width, (float) height }, juce::RectanglePlacement::centred, 1.0f);
        });
    }

    /* Any alpha above zero counts, so faint antialiased edges are counted as visible. */
    inline int countVisiblePixels (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++count;
        return count;
    }

    /* Only a's size is walked, so b must be at least as large. Full ARGB values are compared, so a
       change in alpha alone counts as a difference. */
    inline int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;
        return count;
    }

    /** How much of the pixel is ink rather than background, 0 ... 1, from the most telling channel. */
    inline float inkShare (juce::Colour pixel, juce::Colour background, juce::Colour ink)
    {
        const float channels[3][3] {
            { pixel.getFloatRed(),   background.getFloatRed(),   ink.getFloatRed() },
            { pixel.getFloatGreen(), background.getFloatGreen(), ink.getFloatGreen() },
            { pixel.getFloatBlue(),  background.getFloatBlue(),  ink.getFloatBlue() } };
        /* Picks the channel where ink and background differ most. Example: background (0, 0, 0)
           and ink (1, 0.5, 0) pick red, so a pixel with red 0.25 gives a share of 0.25. */
        int best = 0;
        for (int c = 1; c < 3; ++c)
            if (std::abs (channels[c][2] - channels[c][1]) > std::abs (channels[best][2] - channels[best][1]))
                best = c;
        const float share = (channels[best][0] - channels[best][1]) / (channels[best][2] - channels[best][1]);
        /* Clamped so that a pixel lying beyond the background or the ink in that channel counts as
           exactly 0 or 1. */
        return juce::jlimit (0.0f, 1.0f, share);
    }

    /** The ink in one pixel column between two rows, in pixels: a horizontal line's width. */
    inline float inkInColumn (const juce::Image& image, int x, int fromY, int toY, juce::Colour background, juce::Colour ink)
    {
        float total = 0.0f;
        /* Rows are clipped to the image's height, while x is used as given. Example: two fully
           inked rows plus one half-covered row give 2.5. */
        for (int y = juce::jmax (0, fromY); y < juce::jmin (image.getHeight(), toY); ++y)
            total += inkShare (image.getPixelAt (x, y), background, ink);
        return total;
    }
}
