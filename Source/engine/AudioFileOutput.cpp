#include "WavFileOutput.h"
#include "base/AtomicFile.h"

WavFileOutput::WavFileOutput (const juce::File& t, double sampleRate, int numChannels)
    : target (t), temporary (t, temporaryFileFor (t))
{
    if (! target.getParentDirectory().isDirectory())
    {
        openError = "cannot write \"" + target.getFullPathName() + "\": its folder does not exist";
        return;
    }

    pendingStream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    if (! pendingStream->openedOk())
    {
        openError = failure ("cannot create a file in \"" + target.getParentDirectory().getFullPathName() + "\"");
        return;
    }

    stream = pendingStream.get();
    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream, sampleRate, (unsigned) numChannels, 32, {}, 0));
    if (writer == nullptr)
    {
        openError = "cannot write a WAV file of " + juce::String (numChannels) + " channels at " + juce::String (sampleRate) + " Hz";
        stream = nullptr;
        return;
    }
    pendingStream.release();
}

namespace
{
    const juce::String temporaryPrefix (".tmprender_");
}

juce::File WavFileOutput::temporaryFileFor (const juce::File& target)
{
    return AtomicFile::temporaryFor (target, temporaryPrefix);
}

int WavFileOutput::deleteLeftoverTemporaries (const juce::File& folder)
{
    return AtomicFile::deleteLeftovers (folder, temporaryPrefix);
}

WavFileOutput::~WavFileOutput()
{
    writer.reset();   // closes the temporary file, which the TemporaryFile then deletes unless committed
}

juce::String WavFileOutput::failure (const juce::String& what) const
{
    const auto reason = stream != nullptr ? stream->getStatus().getErrorMessage()
                        : pendingStream != nullptr ? pendingStream->getStatus().getErrorMessage() : juce::String();
    return what + (reason.isNotEmpty() ? ": " + reason : juce::String());
}

bool WavFileOutput::openedOk (juce::String& error) const
{
    error = openError;
    return openError.isEmpty();
}

bool WavFileOutput::write (const float* const* channels, int numSamples, juce::String& error)
{
    if (writer == nullptr)
    {
        error = openError;
        return false;
    }
    if (writer->writeFromFloatArrays (channels, (int) writer->getNumChannels(), numSamples) && stream->getStatus().wasOk())
        return true;
    error = failure ("cannot write \"" + target.getFullPathName() + "\"");
    return false;
}

bool WavFileOutput::commit (juce::String& error)
{
    if (writer == nullptr)
    {
        error = openError;
        return false;
    }

    // The header is completed when the writer goes; a failure there shows in the flush before it.
    const bool flushed = writer->flush() && stream->getStatus().wasOk();
    if (! flushed)
    {
        error = failure ("cannot write \"" + target.getFullPathName() + "\"");
        return false;
    }
    writer.reset();   // writes the final header and closes the file
    stream = nullptr;

    if (! AtomicFile::syncToDisk (temporary.getFile()))
    {
        error = "cannot write \"" + target.getFullPathName() + "\" to the disk";
        return false;
    }
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot put the rendered file in place of \"" + target.getFullPathName() + "\"";
        return false;
    }
    return true;
}
