/*
 * Wraps an unbuffered FileOutputStream and sends each write, seek and flush result through check.
 * check stores only the first failure in the caller's Result and returns the bool unchanged.
 */
#include "CheckedFileStream.h"

CheckedFileStream::CheckedFileStream (const juce::File& f, juce::Result& firstFailure)
    : file (f, 0), failure (firstFailure)
{
    check (file.openedOk(), "cannot create the file");
}

bool CheckedFileStream::check (bool ok, const juce::String& what)
{
    if (! ok && failure.wasOk())
    {
        const auto reason = file.getStatus().getErrorMessage();
        // An empty status message gets the full-disk hint instead of a reason.
        failure = juce::Result::fail (reason.isNotEmpty() ? what + ": " + reason : what + " (is the disk full?)");
    }
    return ok;
}

bool CheckedFileStream::write (const void* data, size_t numBytes)
{
    return check (file.write (data, numBytes), "cannot write the file");
}

bool CheckedFileStream::setPosition (juce::int64 position)
{
    return check (file.setPosition (position), "cannot seek in the file");
}

void CheckedFileStream::flush()
{
    file.flush();
    check (file.getStatus().wasOk(), "cannot flush the file");
}
