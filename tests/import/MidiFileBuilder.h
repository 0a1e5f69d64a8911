/*
 * Builds Standard MIDI File bytes from pieces with no checks at all. Static helpers encode
 * variable-length and big-endian numbers and wrap a body in a typed chunk. A Track appends
 * delta-timed events and meta events to its data. file joins a header chunk with each track's MTrk
 * chunk, in the order given.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/** Writes Standard MIDI Files byte by byte, so tests can make both good marker files and
    damaged ones. */
class MidiFileBuilder
{
public:
    using Bytes = std::vector<std::uint8_t>;

    /* Seven bits per byte, most significant group first, with the top bit set on every byte but
       the last. For example, 2870 = 22 * 128 + 54 gives 0x96 0x36, and 0 gives the single byte 0. */
    static Bytes varLength (std::uint32_t value)
    {
        Bytes out { (std::uint8_t) (value & 0x7f) };
        while ((value >>= 7) != 0)
            out.insert (out.begin(), (std::uint8_t) ((value & 0x7f) | 0x80));
        return out;
    }

    /* Writes the low numBytes bytes, highest first, and drops anything above them; for example,
       480 in two bytes is 0x01 0xE0. */
    static Bytes bigEndian (std::uint32_t value, int numBytes)
    {
        Bytes out;
        for (int i = numBytes - 1; i >= 0; --i)
            out.push_back ((std::uint8_t) (value >> (8 * i)));
        return out;
    }

    /* The type text, then the body size as four big-endian bytes, then the body; the type's length
       is not checked. */
    static Bytes chunk (const std::string& type, const Bytes& body)
    {
        Bytes out (type.begin(), type.end());
        append (out, bigEndian ((std::uint32_t) body.size(), 4));
        append (out, body);
        return out;
    }

    /* Format, track count and division take two bytes each, so the MThd body is always 6 bytes. */
    static Bytes header (int format, int numTracks, std::uint16_t division)
    {
        Bytes body = bigEndian ((std::uint32_t) format, 2);
        append (body, bigEndian ((std::uint32_t) numTracks, 2));
        append (body, bigEndian (division, 2));
        return chunk ("MThd", body);
    }

    /** Events of one track, each with its delta time. */
    class Track
    {
    public:
        /* The delta counts ticks since the previous event of the same track. */
        Track& event (std::uint32_t delta, const Bytes& bytes)
        {
            append (data, varLength (delta));
            append (data, bytes);
            return *this;
        }

        /* A meta event is FF, its kind, the body length as a variable-length number, then the
           body. */
        Track& meta (std::uint32_t delta, std::uint8_t kind, const Bytes& body)
        {
            Bytes e { 0xff, kind };
            append (e, varLength ((std::uint32_t) body.size()));
            append (e, body);
            return event (delta, e);
        }

        Track& marker (std::uint32_t delta, const std::string& text)
        {
            return meta (delta, 0x06, Bytes (text.begin(), text.end()));
        }

        Track& tempo (std::uint32_t delta, std::uint32_t microsPerQuarter)
        {
            /* The body is microseconds per quarter note in three bytes; 500000 means 120 bpm. */
            return meta (delta, 0x51, bigEndian (microsPerQuarter, 3));
        }

        Track& sysex (std::uint32_t delta, const Bytes& body)
        {
            Bytes e { 0xf0 };
            append (e, varLength ((std::uint32_t) body.size()));
            append (e, body);
            return event (delta, e);
        }

        /* End of track is meta kind 2F with an empty body, and it is never added unless called. */
        Track& end (std::uint32_t delta = 0) { return meta (delta, 0x2f, {}); }

        Bytes chunk() const { return MidiFileBuilder::chunk ("MTrk", data); }

        Bytes data;
    };

    /* The header's track count is taken from tracks.size(), so it always matches the number of
       track chunks written. */
    static Bytes file (int format, std::uint16_t division, const std::vector<Track>& tracks)
    {
        Bytes out = header (format, (int) tracks.size(), division);
        for (auto& t : tracks)
            append (out, t.chunk());
        return out;
    }

    static void append (Bytes& to, const Bytes& more) { to.insert (to.end(), more.begin(), more.end()); }
};
