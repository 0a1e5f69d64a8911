#pragma once
#include <juce_audio_formats/juce_audio_formats.h>

/** A 32-bit float WAV file written as it is produced: under a temporary name beside
    the target, renamed into place by commit(). Until then the target keeps what it
    held; a failed or abandoned file is deleted. Each failure says why. */
class WavFileOutput
{
public:
    WavFileOutput (const juce::File& target, double sampleRate, int numChannels);
    ~WavFileOutput();

    /** False with the reason when the temporary file could not be started. */
    bool openedOk (juce::String& error) const;

    /** Appends numSamples of every channel; false with the reason on a write failure (a full disk). */
    bool write (const float* const* channels, int numSamples, juce::String& error);

    /** Completes the file and puts it in the target's place. */
    bool commit (juce::String& error);

    /** The hidden temporary name beside a target, distinct for every output. */
    static juce::File temporaryFileFor (const juce::File& target);

    /** Deletes what killed renders left in a folder (files named as temporaryFileFor names
        them); returns how many. A render running into the same folder at that moment loses
        its file, as with the song builder's clean. */
    static int deleteLeftoverTemporaries (const juce::File& folder);

private:
    juce::String failure (const juce::String& what) const;

    juce::File target;
    juce::TemporaryFile temporary;
    juce::FileOutputStream* stream = nullptr;   // owned by the writer once it exists
    std::unique_ptr<juce::FileOutputStream> pendingStream;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String openError;
};
