#pragma once
#include <juce_core/juce_core.h>

/** What a command may write to: never one of its own inputs, whatever path names it, nor a folder. */
namespace OutputFile
{
    /** Why `output` cannot be written by a command reading `inputs`; empty when it can. */
    juce::String problemWith (const juce::File& output, const juce::Array<juce::File>& inputs);
}
