#pragma once
#include <juce_audio_formats/juce_audio_formats.h>

/** An audio file written as it is produced: under a temporary name beside the target,
    renamed into place by commit(). Until then the target keeps what it held; a failed or
    abandoned file is deleted. Every write, the writer's last one included, is checked, so
    a full disk fails the file instead of putting a cut one in the target's place. */
class AudioFileOutput
{
public:
    enum class Encoding
    {
        wavFloat32,   ///< the samples exactly, as `qzm render` writes them
        flac24
    };

    AudioFileOutput (const juce::File& target, double sampleRate, int numChannels, Encoding encoding = Encoding::wavFloat32);
    ~AudioFileOutput();

    /** False with the reason when the temporary file could not be started. */
    bool openedOk (juce::String& error) const;

    /** Appends numSamples of every channel; false with the reason on a write failure (a full disk). */
    bool write (const float* const* channels, int numSamples, juce::String& error);

    /** Completes the file and puts it in the target's place. */
    bool commit (juce::String& error);

    /** The hidden temporary name beside a target, distinct for every output. */
    static juce::File temporaryFileFor (const juce::File& target);

    /** Deletes what killed renders left in a folder (files named as temporaryFileFor names
        them, whose writer is gone); returns how many. */
    static int deleteLeftoverTemporaries (const juce::File& folder);

private:
    juce::String failure (const juce::String& what) const;

    juce::File target;
    juce::TemporaryFile temporary;
    juce::Result streamStatus = juce::Result::ok();   // outlives the stream, which the writer deletes
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::String openError;
};
