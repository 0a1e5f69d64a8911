/*
 * Parses a Standard MIDI File held in memory into its header figures and a list of cleaned marker
 * texts sorted by time. readFile checks the header chunk and hands each MTrk chunk to walkTrack
 * through its own ByteCursor. walkTrack collects tempo and marker meta events with absolute ticks.
 * Each marker then gets its seconds, either from the SMPTE frame rate or by sweeping the tempo map
 * in placeByTempo. Any cursor read that would pass its end throws ReadError, which read() turns
 * into a Result with ok false and the reason, so a partial result is never returned.
 */
#include "MidiMarkerReader.h"
#include <algorithm>

namespace
{
    struct TempoChange
    {
        // Absolute tick within the track the event came from; tempo events from all tracks share
        // one map.
        std::uint64_t tick;
        // Microseconds per quarter note, never zero, because walkTrack drops zero tempos.
        std::uint32_t microsPerQuarter;
    };

    /** A failed read: carries the reason up to read(). */
    struct ReadError
    {
        std::string reason;
    };

    /** A bounded view of bytes; every read past its end throws ReadError. */
    class ByteCursor
    {
    public:
        // The context names the region (the file, its header or a track) in every error message.
        ByteCursor (const std::uint8_t* d, std::size_t n, std::string what) : data (d), size (n), context (std::move (what)) {}

        bool atEnd() const              { return pos >= size; }
        // pos never passes size, because every read checks need first, so this cannot wrap.
        std::size_t remaining() const   { return size - pos; }

        std::uint8_t peek() const
        {
            need (1);
            return data[pos];
        }

        std::uint8_t byte()
        {
            need (1);
            return data[pos++];
        }

        // Reads 1 to 4 bytes, most significant first; e.g. 00 00 01 E0 gives 480.
        std::uint32_t bigEndian (int numBytes)
        {
            need ((std::size_t) numBytes);
            std::uint32_t v = 0;
            for (int i = 0; i < numBytes; ++i)
                v = (v << 8) | data[pos++];
            return v;
        }

        /** A variable-length quantity of at most four bytes. */
        std::uint32_t varLength()
        {
            // Seven bits per byte, with the high bit set on every byte but the last: 0x81 0x00
            // gives 128, and 0x7F alone gives 127.
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
            {
                const auto b = byte();
                v = (v << 7) | (b & 0x7fu);
                if ((b & 0x80u) == 0)
                    return v;
            }
            throw ReadError { context + ": a variable-length number is longer than four bytes" };
        }

        // Returns a pointer into the caller's bytes, not a copy, so it stays valid only as long as
        // that buffer does.
        const std::uint8_t* take (std::size_t n)
        {
            need (n);
            const auto* p = data + pos;
            pos += n;
            return p;
        }

    private:
        void need (std::size_t n) const
        {
            // Compared as n > size - pos rather than pos + n > size, so a huge n from a length
            // field cannot overflow the sum.
            if (n > size - pos)
                throw ReadError { context + " ends too early" };
        }

        const std::uint8_t* data;
        std::size_t size;
        std::size_t pos = 0;
        std::string context;
    };

    /** Data bytes that follow a status byte of a channel or system-common message. */
    int dataBytesFor (std::uint8_t status)
    {
        // Program change and channel pressure carry one data byte, song position two, quarter
        // frame and song select one, other system messages none, and the remaining channel
        // messages two.
        switch (status & 0xf0)
        {
            case 0xc0: case 0xd0: return 1;
            case 0xf0:
                if (status == 0xf1 || status == 0xf3) return 1;
                if (status == 0xf2) return 2;
                return 0;
            default: return 2;
        }
    }

    struct Collected
    {
        std::vector<TempoChange> tempos;
        std::vector<MidiMarkerReader::Marker> markers;
    };

    // Takes the cursor by value so each track is read within its own bounds; ticks restart at zero
    // for each track.
    void walkTrack (ByteCursor track, Collected& out)
    {
        std::uint64_t tick = 0;
        std::uint8_t runningStatus = 0;

        while (! track.atEnd())
        {
            tick += track.varLength();
            std::uint8_t status = track.peek();
            // A status byte is consumed; a data byte is left for the message body and reuses the
            // running status of the last channel message.
            if ((status & 0x80) != 0)
                track.byte();
            else if (runningStatus != 0)
                status = runningStatus;
            else
                throw ReadError { "a data byte comes before any status byte" };

            if (status == 0xff)
            {
                // Meta and system-exclusive events cancel running status, so a data byte right
                // after one is refused.
                runningStatus = 0;
                const auto kind = track.byte();
                const auto length = track.varLength();
                const auto* body = track.take (length);
                // End of track: anything after it in the chunk is ignored.
                if (kind == 0x2f)
                    return;
                if (kind == 0x51 && length >= 3)
                {
                    // Three bytes, most significant first, in microseconds per quarter note; any
                    // further body bytes are ignored.
                    const auto tempo = ((std::uint32_t) body[0] << 16) | ((std::uint32_t) body[1] << 8) | body[2];
                    if (tempo > 0)   // a zero tempo would stop time; treat it as absent
                        out.tempos.push_back ({ tick, tempo });
                }
                else if (kind == 0x06)
                {
                    // Seconds stay 0 here and are filled in once the tempos of all tracks are
                    // known.
                    out.markers.push_back ({ tick, 0.0, MidiMarkerReader::cleanText (std::string ((const char*) body, length)) });
                }
            }
            else if (status == 0xf0 || status == 0xf7)
            {
                runningStatus = 0;
                track.take (track.varLength());
            }
            else
            {
                // Only channel messages set running status; system common messages leave it as it
                // was.
                if (status < 0xf0)
                    runningStatus = status;
                track.take ((std::size_t) dataBytesFor (status));
            }
        }
    }

    /** Seconds of each marker from the tempo map, in one sweep over both sorted lists. */
    void placeByTempo (std::vector<TempoChange>& tempos, std::vector<MidiMarkerReader::Marker>& markers, int ticksPerQuarter)
    {
        // Tempos arrive track by track, so they are sorted; the stable sort keeps file order at
        // equal ticks, so the later of two tempos at one tick is the one that stays in force.
        std::stable_sort (tempos.begin(), tempos.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });

        double seconds = 0.0;
        std::uint64_t lastTick = 0;
        // Until the first tempo event the default 500000 microseconds per quarter applies: with
        // 480 ticks per quarter a tick lasts 0.5/480 s, so a marker at tick 960 lands at 1.0 s.
        double secondsPerTick = MidiMarkerReader::defaultTempo / 1.0e6 / ticksPerQuarter;
        std::size_t next = 0;

        for (auto& m : markers)
        {
            // Only tempos strictly before the marker are applied; one at the marker's own tick
            // would not change its seconds. The sweep needs the markers already sorted by tick.
            while (next < tempos.size() && tempos[next].tick < m.tick)
            {
                seconds += (double) (tempos[next].tick - lastTick) * secondsPerTick;
                lastTick = tempos[next].tick;
                secondsPerTick = tempos[next].microsPerQuarter / 1.0e6 / ticksPerQuarter;
                ++next;
            }
            m.seconds = seconds + (double) (m.tick - lastTick) * secondsPerTick;
        }
    }

    double smpteTicksPerSecond (std::uint16_t division)
    {
        // The high byte holds the negated frame rate as a signed byte and the low byte the ticks
        // per frame: bytes E7 28 give 25 frames of 40 ticks, so 1000 ticks per second.
        const int framesPerSecond = -(int) (std::int8_t) (division >> 8);
        const int ticksPerFrame = division & 0xff;
        if (ticksPerFrame == 0)
            throw ReadError { "the SMPTE division has 0 ticks per frame" };
        switch (framesPerSecond)
        {
            case 24: case 25: case 30: return framesPerSecond * (double) ticksPerFrame;
            // 29 is the 29.97 rate, 30000/1001 frames per second.
            case 29: return 30000.0 / 1001.0 * ticksPerFrame;
            default: throw ReadError { "the SMPTE division has an unknown frame rate" };
        }
    }

    MidiMarkerReader::Result readFile (const std::uint8_t* data, std::size_t size)
    {
        MidiMarkerReader::Result result;
        ByteCursor file (data, size, "the file");

        // The length check guards the four-byte compare, which runs before any cursor read.
        if (size < 4 || std::string ((const char*) data, 4) != "MThd")
            throw ReadError { "not a Standard MIDI File" };
        file.take (4);
        const auto headerLength = file.bigEndian (4);
        // Any header bytes beyond the six read below are skipped along with the header cursor.
        if (headerLength < 6)
            throw ReadError { "the file header is too short" };
        ByteCursor header (file.take (headerLength), headerLength, "the file header");
        result.format = (int) header.bigEndian (2);
        result.numTracks = (int) header.bigEndian (2);
        const auto division = (std::uint16_t) header.bigEndian (2);
        // Refusing a zero division also keeps ticksPerQuarter above zero for the divisions in
        // placeByTempo.
        if (division == 0)
            throw ReadError { "the file's division is 0" };
        result.smpte = (division & 0x8000) != 0;
        result.ticksPerQuarter = result.smpte ? 0 : division;

        Collected collected;
        int tracksRead = 0;
        // Stops after the header's count of MTrk chunks, or when too few bytes remain for a chunk
        // header; trailing bytes are ignored, and a chunk length past the end throws.
        while (tracksRead < result.numTracks && file.remaining() >= 8)
        {
            const std::string chunkType ((const char*) file.take (4), 4);
            const auto length = file.bigEndian (4);
            const auto* body = file.take (length);
            if (chunkType != "MTrk")
                continue;   // unknown chunks are allowed and skipped
            ++tracksRead;
            walkTrack (ByteCursor (body, length, "track " + std::to_string (tracksRead)), collected);
        }

        // Merges the markers of all tracks by tick; the stable sort keeps file order at equal
        // ticks, and placeByTempo relies on this order.
        std::stable_sort (collected.markers.begin(), collected.markers.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });
        if (result.smpte)
        {
            const double ticksPerSecond = smpteTicksPerSecond (division);
            for (auto& m : collected.markers)
                m.seconds = (double) m.tick / ticksPerSecond;
        }
        else
        {
            placeByTempo (collected.tempos, collected.markers, result.ticksPerQuarter);
        }

        // Counts the tempo events kept after zero tempos were dropped; SMPTE files count them but
        // do not use them.
        result.numTempoEvents = collected.tempos.size();
        result.markers = std::move (collected.markers);
        result.ok = true;
        return result;
    }

    /** Length of the UTF-8 sequence a lead byte starts (1 for anything else). */
    std::size_t sequenceLength (unsigned char lead)
    {
        // ASCII and continuation bytes (0x80 to 0xBF) count as 1.
        if (lead >= 0xf0) return 4;
        if (lead >= 0xe0) return 3;
        if (lead >= 0xc0) return 2;
        return 1;
    }

    /** Cuts text to at most maxBytes without splitting a multi-byte character. */
    void cutAtCharacter (std::string& text, std::size_t maxBytes)
    {
        if (text.size() <= maxBytes)
            return;
        // After the cut, walks back over continuation bytes to the last lead byte and drops that
        // character whole if it needs more bytes than remain: a three-byte character starting at
        // byte 197, with maxBytes 199, leaves 197 bytes.
        text.resize (maxBytes);
        auto start = text.size();
        while (start > 0 && ((unsigned char) text[start - 1] & 0xc0) == 0x80)
            --start;
        if (start > 0 && start - 1 + sequenceLength ((unsigned char) text[start - 1]) > text.size())
            text.resize (start - 1);
    }
}

MidiMarkerReader::Result MidiMarkerReader::read (const std::uint8_t* data, std::size_t size)
{
    try
    {
        // Only ReadError is caught; any other exception passes on to the caller.
        return readFile (data, size);
    }
    catch (const ReadError& e)
    {
        Result failed;
        failed.error = e.reason;
        return failed;
    }
}

std::string MidiMarkerReader::cleanText (const std::string& raw)
{
    std::string text;
    for (char c : raw)
    {
        const auto u = (unsigned char) c;
        // Drops bytes below 0x20 and DEL as well as the four listed characters; bytes of 0x80 and
        // above pass, so UTF-8 text survives.
        if (u < 0x20 || u == 0x7f || c == ',' || c == '\'' || c == '"' || c == '\\')
            continue;
        text += c;
    }

    // Only spaces are trimmed, at both ends; text of nothing but spaces becomes empty.
    const auto first = text.find_first_not_of (' ');
    if (first == std::string::npos)
        return {};
    text = text.substr (first, text.find_last_not_of (' ') - first + 1);
    // The cut comes after trimming, so the limit counts only kept text.
    cutAtCharacter (text, maxTextBytes);
    return text;
}
