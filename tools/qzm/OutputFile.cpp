/*
 * The folder check comes first, then each input in order; the first input that
 * FileIdentity::isSameFile matches is named in the message.
 */
#include "OutputFile.h"
#include "base/FileIdentity.h"

namespace OutputFile
{
    juce::String problemWith (const juce::File& output, const juce::Array<juce::File>& inputs)
    {
        if (output.isDirectory())
            return "the output \"" + output.getFullPathName() + "\" is a folder";
        for (auto& input : inputs)
            if (FileIdentity::isSameFile (output, input))
                return "the output \"" + output.getFullPathName() + "\" is the input \"" + input.getFullPathName() + "\"";
        return {};
    }
}
