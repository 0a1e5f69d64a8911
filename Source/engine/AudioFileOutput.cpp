/*
 * Writes rendered audio into a hidden temporary file beside the target and, on commit(), renames
 * it over the target. The constructor opens a stream that records its own failures in streamStatus
 * and creates a WAV or FLAC writer on it. Any error from that step is kept in openError, which
 * write() and commit() report instead of writing. commit() must come after the last write().
 * Dropping the object without committing closes the writer, and the TemporaryFile then removes the
 * uncommitted file.
 */
#include "AudioFileOutput.h"
#include "base/AtomicFile.h"
#include "base/CheckedFileStream.h"

namespace
{
    // One prefix serves both temporaryFileFor() and deleteLeftoverTemporaries(), so leftover files
    // are recognised by the same name they were created with.
    const juce::String temporaryPrefix (".tmprender_");

    std::unique_ptr<juce::AudioFormat> formatFor (AudioFileOutput::Encoding encoding)
    {
        if (encoding == AudioFileOutput::Encoding::flac24)
            return std::make_unique<juce::FlacAudioFormat>();
        return std::make_unique<juce::WavAudioFormat>();
    }

    int bitsFor (AudioFileOutput::Encoding encoding)
    {
        // FLAC gets 24-bit samples; the WAV encoding gets 32, which holds the float samples
        // exactly.
        return encoding == AudioFileOutput::Encoding::flac24 ? 24 : 32;
    }
}

AudioFileOutput::AudioFileOutput (const juce::File& t, double sampleRate, int numChannels, Encoding encoding)
    : target (t), temporary (t, temporaryFileFor (t))
{
    // The folder is checked first so that its absence gets its own message rather than a generic
    // open failure.
    if (! target.getParentDirectory().isDirectory())
    {
        openError = "cannot write \"" + target.getFullPathName() + "\": its folder does not exist";
        return;
    }

    auto stream = std::make_unique<CheckedFileStream> (temporary.getFile(), streamStatus);
    if (! stream->openedOk())
    {
        openError = failure ("cannot create a file in \"" + target.getParentDirectory().getFullPathName() + "\"");
        return;
    }

    const auto format = formatFor (encoding);
    // On success the writer takes over the raw stream. On failure the unique_ptr still owns the
    // stream and deletes it on return.
    writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned) numChannels, bitsFor (encoding), {}, 0));
    if (writer == nullptr)
    {
        openError = "cannot write a " + format->getFormatName() + " file of " + juce::String (numChannels)
                  + " channels at " + juce::String (sampleRate) + " Hz";
        return;
    }
    // Without this release the stream would be deleted twice, once here and once by the writer.
    stream.release();   // the writer owns it now
}

juce::File AudioFileOutput::temporaryFileFor (const juce::File& target)
{
    return AtomicFile::temporaryFor (target, temporaryPrefix);
}

int AudioFileOutput::deleteLeftoverTemporaries (const juce::File& folder)
{
    return AtomicFile::deleteLeftovers (folder, temporaryPrefix);
}

AudioFileOutput::~AudioFileOutput()
{
    writer.reset();   // closes the temporary file, which the TemporaryFile then deletes unless committed
}

juce::String AudioFileOutput::failure (const juce::String& what) const
{
    // Appends the stream's own message only when the stream recorded a failure.
    return streamStatus.failed() ? what + ": " + streamStatus.getErrorMessage() : what;
}

bool AudioFileOutput::openedOk (juce::String& error) const
{
    error = openError;
    return openError.isEmpty();
}

bool AudioFileOutput::write (const float* const* channels, int numSamples, juce::String& error)
{
    if (writer == nullptr)
    {
        error = openError;
        return false;
    }
    // The writer's return value alone can miss an error the stream recorded, so both must report
    // success.
    if (writer->writeFromFloatArrays (channels, (int) writer->getNumChannels(), numSamples) && streamStatus.wasOk())
        return true;
    error = failure ("cannot write \"" + target.getFullPathName() + "\"");
    return false;
}

bool AudioFileOutput::commit (juce::String& error)
{
    if (writer == nullptr)
    {
        error = openError;
        return false;
    }

    // Resetting the writer flushes the last frames and the header, so the stream status is
    // meaningful only after this.
    writer.reset();   // writes the last frames and the final header, and closes the file
    if (streamStatus.failed())
    {
        error = failure ("cannot write \"" + target.getFullPathName() + "\"");
        return false;
    }
    // The data is forced to disk before the rename so that a crash cannot leave a renamed but
    // incomplete file.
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
