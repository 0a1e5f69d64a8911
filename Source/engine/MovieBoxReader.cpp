/*
 * Finds the top-level moov box of a QuickTime or ISO movie by skipping box headers in the stream,
 * reads that one box whole into memory, and walks its children with BoxRange to fill MovieBoxInfo.
 * From mvhd it takes the movie time scale. From each trak it takes the tkhd id, flags, duration
 * and alternate group, the hdlr type and name, and the udta name. Every box size is checked
 * against what its parent has left, so a bad header ends the walk of that level rather than
 * reading past it. A field whose box is too short to hold it keeps its default.
 */
#include "MovieBoxReader.h"

namespace
{
    // A movie header holds sample tables; far beyond this the file is not one of ours.
    constexpr juce::int64 maxMovieHeaderSize = 256 * 1024 * 1024;

    juce::uint32 bigEndian32 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt (p); }
    juce::uint64 bigEndian64 (const juce::uint8* p) { return juce::ByteOrder::bigEndianInt64 (p); }
    // Sign-extends the 16-bit value, so the bytes FF FF give -1.
    int bigEndian16 (const juce::uint8* p)          { return (int) (juce::int16) juce::ByteOrder::bigEndianShort (p); }

    /** One box inside a memory range: its type and body. */
    struct Box
    {
        // start points at the header and is used for the file offsets of trak boxes. body and size
        // describe only the content after the header.
        const juce::uint8* start = nullptr;
        char type[4] {};
        const juce::uint8* body = nullptr;
        size_t size = 0;
    };

    bool isType (const Box& box, const char* type)
    {
        return std::memcmp (box.type, type, 4) == 0;
    }

    /** Iterates the boxes of a memory range; stops at the first malformed header. */
    class BoxRange
    {
    public:
        BoxRange (const juce::uint8* start, size_t length) : data (start), remaining (length) {}

        bool next (Box& box)
        {
            if (remaining < 8)
                return false;

            // A size of 1 means a 64-bit size follows the type. For example, a declared size of 40
            // then gives a 16-byte header and a 24-byte body.
            juce::uint64 boxSize = bigEndian32 (data);
            size_t headerSize = 8;
            if (boxSize == 1)
            {
                if (remaining < 16)
                    return false;
                boxSize = bigEndian64 (data + 8);
                headerSize = 16;
            }
            else if (boxSize == 0)
            {
                boxSize = remaining;   // runs to the end of its parent
            }

            // A size smaller than its own header, or larger than the parent has left, ends the
            // iteration. This also means every accepted box moves data forward, so the loop cannot
            // stall.
            if (boxSize < headerSize || boxSize > remaining)
                return false;

            box.start = data;
            std::memcpy (box.type, data + 4, 4);
            box.body = data + headerSize;
            box.size = (size_t) boxSize - headerSize;
            data += boxSize;
            remaining -= (size_t) boxSize;
            return true;
        }

        // The boxes before the match are consumed too, so a later next() resumes after the match.
        bool find (const char* type, Box& box)
        {
            while (next (box))
                if (isType (box, type))
                    return true;
            return false;
        }

    private:
        const juce::uint8* data;
        size_t remaining;
    };

    /** Track names are UTF-8 in our files; older writers used 8-bit text. */
    juce::String textFromBytes (const juce::uint8* bytes, size_t length)
    {
        // Trailing zero bytes are dropped, so "abc" followed by two zero bytes gives "abc". An
        // empty or all-zero range gives an empty string.
        while (length > 0 && bytes[length - 1] == 0)
            --length;

        auto* chars = reinterpret_cast<const char*> (bytes);
        if (juce::CharPointer_UTF8::isValidString (chars, (int) length))
            return juce::String::fromUTF8 (chars, (int) length);

        // Invalid UTF-8 falls back to mapping each byte to the code point of the same value.
        juce::String text;
        for (size_t i = 0; i < length; ++i)
            text += (juce::juce_wchar) bytes[i];
        return text;
    }

    void parseTrackHeader (const Box& box, MovieBoxInfo::Track& track)
    {
        auto* b = box.body;
        if (box.size < 4)
            return;
        auto version = b[0];
        // The first word holds the version in its top byte and the 24-bit flags below it.
        track.headerFlags = bigEndian32 (b) & 0xffffff;

        // version 1 widens the two dates and the duration to 64 bits
        size_t idOffset = version == 1 ? 20 : 12;
        // In version 0, after the 4 bytes of version and flags, two 4-byte dates put the id at 12.
        // The id and 4 reserved bytes put the duration at 20, and the duration, 8 reserved bytes
        // and the 2-byte layer put the group at 34. In version 1 these offsets are 20, 28 and 46,
        // so the box needs at least 36 or 48 bytes.
        size_t durationOffset = idOffset + 8;
        size_t groupOffset = durationOffset + (version == 1 ? 8 : 4) + 8 + 2;
        if (box.size < groupOffset + 2)
            return;

        track.trackId = bigEndian32 (b + idOffset);
        track.duration = version == 1 ? bigEndian64 (b + durationOffset) : bigEndian32 (b + durationOffset);
        track.alternateGroup = bigEndian16 (b + groupOffset);
    }

    void parseHandler (const Box& box, MovieBoxInfo::Track& track)
    {
        // The hdlr body holds 4 bytes of version and flags, 4 bytes before the handler type at
        // offset 8, then 12 reserved bytes, then the name from offset 24.
        if (box.size < 24)
            return;
        track.handlerType = textFromBytes (box.body + 8, 4);

        auto* name = box.body + 24;
        auto nameSize = box.size - 24;
        // A name whose first byte equals the remaining length is read as counted. For example, the
        // bytes 5 'S' 'o' 'u' 'n' 'd' with nameSize 6 give "Sound". Any other name is read up to
        // its first zero byte within nameSize.
        if (nameSize == 0)
            return;

        // QuickTime writes a counted string, ISO files a zero-terminated one.
        if ((size_t) name[0] + 1 == nameSize)
            track.handlerName = textFromBytes (name + 1, name[0]);
        else
            track.handlerName = textFromBytes (name, strnlen (reinterpret_cast<const char*> (name), nameSize));
    }

    void parseMedia (const Box& media, MovieBoxInfo::Track& track)
    {
        // Of the media box's children, only hdlr is read.
        BoxRange children (media.body, media.size);
        Box child;
        while (children.next (child))
        {
            if (isType (child, "hdlr"))
                parseHandler (child, track);
        }
    }

    void parseUserData (const Box& userData, MovieBoxInfo::Track& track)
    {
        BoxRange children (userData.body, userData.size);
        Box name;
        // Only the first name item is read. hasUserDataName separates an empty name that is
        // present from one that is missing.
        if (children.find ("name", name))
        {
            track.userDataName = textFromBytes (name.body, name.size);
            track.hasUserDataName = true;
        }
    }

    MovieBoxInfo::Track parseTrack (const Box& trak)
    {
        // A trak without a usable tkhd keeps trackId 0 and flags 0.
        MovieBoxInfo::Track track;
        BoxRange children (trak.body, trak.size);
        Box child;
        while (children.next (child))
        {
            if (isType (child, "tkhd"))
                parseTrackHeader (child, track);
            else if (isType (child, "mdia"))
                parseMedia (child, track);
            else if (isType (child, "udta"))
                parseUserData (child, track);
        }
        return track;
    }

    void parseMovieHeader (const Box& box, MovieBoxInfo& info)
    {
        auto* b = box.body;
        if (box.size < 4)
            return;
        // In mvhd the time scale follows the version and flags and two dates, at offset 12.
        // Version 1 has 8-byte dates, which moves it to 20.
        size_t scaleOffset = b[0] == 1 ? 20 : 12;   // version 1 has 64-bit dates
        if (box.size >= scaleOffset + 4)
            info.movieTimeScale = bigEndian32 (b + scaleOffset);
    }
}

// Returns the first track with that id, or nullptr when none has it.
const MovieBoxInfo::Track* MovieBoxInfo::findTrack (juce::uint32 trackId) const
{
    for (auto& t : tracks)
        if (t.trackId == trackId)
            return &t;
    return nullptr;
}

void MovieBoxReader::parseMovie (const juce::uint8* data, size_t size, juce::int64 fileOffset, MovieBoxInfo& info)
{
    BoxRange children (data, size);
    Box child;
    while (children.next (child))
    {
        if (isType (child, "mvhd"))
            parseMovieHeader (child, info);
        else if (isType (child, "trak"))
        {
            info.tracks.push_back (parseTrack (child));
            // fileOffset is where the moov body starts in the file. For example, a body at 1000
            // with a trak 8 bytes into it gives a boxOffset of 1008.
            info.tracks.back().boxOffset = fileOffset + (juce::int64) (child.start - data);
        }
    }
}

bool MovieBoxReader::read (const juce::File& file, MovieBoxInfo& info, juce::String& error)
{
    juce::FileInputStream in (file);
    if (in.failedToOpen())
    {
        error = "\"" + file.getFullPathName() + "\" cannot be opened";
        return false;
    }
    return read (in, info, error);
}

bool MovieBoxReader::read (const void* data, size_t size, MovieBoxInfo& info, juce::String& error)
{
    juce::MemoryInputStream in (data, size, false);
    return read (in, info, error);
}

bool MovieBoxReader::read (juce::InputStream& in, MovieBoxInfo& info, juce::String& error)
{
    auto total = in.getTotalLength();

    // Walks the top-level boxes while a whole 8-byte header still fits.
    while (in.getPosition() + 8 <= total)
    {
        auto start = in.getPosition();
        juce::uint8 header[16];
        if (in.read (header, 8) != 8)
            break;

        juce::int64 boxSize = bigEndian32 (header);
        juce::int64 headerSize = 8;
        if (boxSize == 1)
        {
            if (in.read (header + 8, 8) != 8)
                break;
            // The 64-bit size is clamped to the int64 maximum, so a huge value fails the size
            // check below instead of turning negative.
            boxSize = (juce::int64) juce::jmin (bigEndian64 (header + 8), (juce::uint64) std::numeric_limits<juce::int64>::max());
            headerSize = 16;
        }
        else if (boxSize == 0)
        {
            // A size of 0 makes the box run to the end of the stream.
            boxSize = total - start;
        }

        if (boxSize < headerSize || boxSize > total - start)
            break;

        if (std::memcmp (header + 4, "moov", 4) == 0)
        {
            auto bodySize = boxSize - headerSize;
            // The body's size is checked against the cap before any memory is allocated for it.
            if (bodySize > maxMovieHeaderSize)
            {
                error = "its movie header is implausibly large";
                return false;
            }
            juce::MemoryBlock body;
            if (in.readIntoMemoryBlock (body, (ssize_t) bodySize) != (size_t) bodySize)
                break;
            // Only the first moov is read. The result is true even when moov holds no tracks.
            parseMovie (static_cast<const juce::uint8*> (body.getData()), body.getSize(), start + headerSize, info);
            return true;
        }

        // Jumps to the next top-level box, and stops if the stream cannot seek there.
        if (! in.setPosition (start + boxSize))
            break;
    }

    // Every break above ends up here, whether from a short read, a bad size or a failed seek.
    error = "it has no complete movie header (moov box); the file may be truncated or not a movie";
    return false;
}
