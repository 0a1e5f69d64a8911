#pragma once
#include <juce_core/juce_core.h>

/** `Quorvane --join URL`: joins the band's song service from a terminal or an install script,
    without a window. Prints the service and its key's fingerprint; returns the exit code. */
namespace JoinCommand
{
    constexpr const char* option = "--join";

    int run (const juce::String& address);
}
