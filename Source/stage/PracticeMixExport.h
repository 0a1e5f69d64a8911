#pragma once
#include "engine/OfflineRender.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <atomic>

class EngineMovie;

/** What a practice mix is made of: the render request of `qzm render` (ranges, tempo,
    pitch, track volumes and mutes) plus the track balances, and the file format. */
struct PracticeMixOptions
{
    enum class Format { wav, flac };

    RenderRequest request;
    std::map<int, int> trackBalances;   ///< 1-based track -> -128 (left) .. 128 (right)
    Format format = Format::wav;

    /** The movie's mix as the user hears it: each track's volume, balance and enable
        (mutes and solos end there), with the given tempo and pitch; master volume at unity,
        so a master mute on stage does not give a silent file. */
    static PracticeMixOptions fromMovie (const EngineMovie& movie, double rate, double pitchCents);

    /** The range [from, to) in seconds, times times over (at least once). */
    void repeatRange (double from, double to, int times);
};

/** Renders a song with a practice mix to a WAV (32-bit float, the samples of `qzm render`)
    or FLAC (24-bit) file, block by block, so memory does not grow with the song.
    The file appears under its name only when complete and written whole; a cancelled or
    failed export (a full disk) leaves an earlier file of that name as it was, and nothing
    else behind. Any thread; one export per object. */
class PracticeMixExport
{
public:
    PracticeMixExport (std::shared_ptr<const MediaSource> media, PracticeMixOptions options);

    /** Called between blocks with the fraction done; return false to cancel. */
    using Progress = std::function<bool (double fraction)>;

    /** Writes the file; false with a reason when cancelled or failed. Cleans up what killed
        exports left in the target's folder first. */
    bool writeTo (const juce::File& target, const Progress& progress, juce::String& error);

    /** Output length in samples: the chain's duration at the tempo. */
    juce::int64 getLengthInSamples() const { return totalSamples; }

    /** "Title (90%, -2).wav": tempo as a whole percentage, key in semitones; characters
        that cannot be in a file name are dropped, so the name never leaves its folder. */
    static juce::String fileNameFor (const juce::String& songTitle, double rate, double pitchCents,
                                     PracticeMixOptions::Format format);

    static constexpr int blockSize = 4096;   // the block of OfflineRender::render, so both agree sample for sample

private:
    void setUpPlayer (MoviePlayer& player) const;

    std::shared_ptr<const MediaSource> media;
    PracticeMixOptions options;
    EditList edits;
    juce::int64 totalSamples = 0;
};
