#pragma once
#include <juce_core/juce_core.h>

/** A file output stream that remembers its first failure where the caller can see it after the
    stream is gone. Audio format writers own their stream and write its last bytes (the header,
    the final frames) from their destructors, which report nothing: a full disk there would
    otherwise pass unseen. Unbuffered, so every short write shows at once. */
class CheckedFileStream : public juce::OutputStream
{
public:
    /** firstFailure must outlive the stream; it keeps the first error, if any. */
    CheckedFileStream (const juce::File& file, juce::Result& firstFailure);

    bool openedOk() const { return file.openedOk(); }

    bool write (const void* data, size_t numBytes) override;
    bool setPosition (juce::int64 position) override;
    juce::int64 getPosition() override { return file.getPosition(); }
    void flush() override;

private:
    bool check (bool ok, const juce::String& what);

    juce::FileOutputStream file;
    juce::Result& failure;
};
