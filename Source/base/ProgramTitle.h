#pragma once
#include <juce_core/juce_core.h>

/** The program's name and version as its windows, boxes and log show them. */
namespace ProgramTitle
{
    inline const juce::String window { "ZORL Quorvane 4.0.0" };
}
