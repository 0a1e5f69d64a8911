#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/** Reads the marker events of a Standard MIDI File and places them in time with the
    file's tempo map. Marker files come from outside, so every read is bounds-checked
    and a damaged file is refused with a reason instead of trusted. Standard C++ only,
    so the fuzz target builds it on its own. */
class MidiMarkerReader
{
public:
    struct Marker
    {
        std::uint64_t tick = 0;   ///< absolute tick within its track
        double seconds = 0;       ///< from the tempo map (or the SMPTE frame rate)
        std::string text;         ///< cleaned: see cleanText
    };

    struct Result
    {
        bool ok = false;
        std::string error;            ///< why the file was refused
        int format = 0;
        int numTracks = 0;            ///< the header's track count
        bool smpte = false;           ///< the division counts frames, not quarter notes
        int ticksPerQuarter = 0;      ///< 0 for SMPTE files
        std::size_t numTempoEvents = 0;
        std::vector<Marker> markers;  ///< sorted by tick; equal ticks keep file order
    };

    /** Marker texts longer than this (in bytes, after cleaning) are cut at a character boundary. */
    static constexpr std::size_t maxTextBytes = 199;

    /** The quarter-note length before the first tempo event, in microseconds. */
    static constexpr std::uint32_t defaultTempo = 500000;

    static Result read (const std::uint8_t* data, std::size_t size);

    /** Removes commas, apostrophes, double quotes, backslashes and control characters (they
        would break the song file's quoted lists), trims blanks and cuts to maxTextBytes. */
    static std::string cleanText (const std::string& raw);
};
