#pragma once
#include "FfmpegSupport.h"

class TrackEncoder;

/** Writes a QuickTime movie of sound tracks with FFmpeg's muxer, set up the way our
    songs need: movie time scale = sample rate, every track enabled in its own
    alternate group (so other players sound every stem), and each track's name
    stored as its udta/name item and its handler name (at most 255 bytes). */
class MovieWriter
{
public:
    ~MovieWriter();

    /** Creates the file; nullptr with a reason when it cannot be written. */
    static std::unique_ptr<MovieWriter> create (const juce::File& file, int sampleRate, juce::String& error);

    /** Adds a sound track for an encoder's output; returns its stream index or -1. */
    int addTrack (const TrackEncoder& encoder, const juce::String& name, juce::String& error);

    /** Writes the file header; call after every track is added. */
    bool start (juce::String& error);

    /** Writes one packet of a track, its timestamps in the encoder's time base. */
    bool write (AVPacket& packet, int streamIndex, AVRational timeBase, juce::String& error);

    /** Writes the movie header and closes the file. */
    bool finish (juce::String& error);

private:
    MovieWriter (AVFormatContext*, int sampleRate);
    void close();

    AVFormatContext* context = nullptr;
    int sampleRate = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MovieWriter)
};
