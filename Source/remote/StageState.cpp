/*
 * Turns a StageState into the JSON a remote page reads. Colours become lowercase "#rrggbb"
 * strings, times are rounded to tenths of a second and the master level to hundredths. Changes
 * smaller than what the page shows therefore give identical text, and the publisher sends nothing.
 */
#include "StageState.h"

namespace
{
    juce::String web (juce::Colour c)
    {
        // Alpha is left out: the colour 0xff1a2b3c gives "#1a2b3c".
        return "#" + c.toDisplayString (false).toLowerCase();
    }

    double tenths (double seconds)
    {
        // 12.345 s becomes 123.45, which rounds to 123, giving 12.3.
        return std::round (seconds * 10.0) / 10.0;
    }

    juce::var paletteJson (const StageState::Palette& p)
    {
        // The returned var takes ownership of the object through its reference count.
        auto* o = new juce::DynamicObject();
        o->setProperty ("background", web (p.background));
        o->setProperty ("panel", web (p.panel));
        o->setProperty ("text", web (p.text));
        o->setProperty ("accent", web (p.accent));
        o->setProperty ("position", web (p.position));
        o->setProperty ("remaining", web (p.remaining));
        o->setProperty ("sectionBorder", web (p.sectionBorder));
        o->setProperty ("sectionText", web (p.sectionText));
        return o;
    }

    juce::var sectionJson (const StageState::Section& s)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("name", s.name);
        o->setProperty ("start", tenths (s.start));
        o->setProperty ("stop", tenths (s.stop));
        o->setProperty ("colour", web (s.colour));
        o->setProperty ("loop", s.loop);
        o->setProperty ("target", s.target);
        return o;
    }
}

juce::String StageState::currentSectionName() const
{
    // -1, or an index past the end of the list, gives an empty name.
    return juce::isPositiveAndBelow (currentSection, (int) sections.size()) ? sections[(size_t) currentSection].name
                                                                              : juce::String();
}

juce::String StageState::toJson() const
{
    juce::Array<juce::var> songs, sectionList;
    for (const auto& s : setList)
        songs.add (s);
    for (const auto& s : sections)
        sectionList.add (sectionJson (s));

    auto* o = new juce::DynamicObject();
    o->setProperty ("setList", songs);
    o->setProperty ("currentSong", currentSong);
    o->setProperty ("nextSong", nextSong);
    o->setProperty ("title", title);
    o->setProperty ("position", tenths (position));
    o->setProperty ("duration", tenths (duration));
    // Clamped so that a position past the end reports 0 rather than a negative time.
    o->setProperty ("remaining", tenths (juce::jmax (0.0, duration - position)));
    o->setProperty ("rate", rate);
    o->setProperty ("sections", sectionList);
    o->setProperty ("currentSection", currentSection);
    o->setProperty ("playing", playing);
    o->setProperty ("loopMode", loopMode);
    o->setProperty ("tempo", tempo);
    o->setProperty ("key", key);
    // 0.756 becomes 0.76.
    o->setProperty ("masterLevel", std::round (masterLevel * 100.0) / 100.0);
    o->setProperty ("palette", paletteJson (palette));
    // The true argument writes everything on one line.
    return juce::JSON::toString (juce::var (o), true);
}
