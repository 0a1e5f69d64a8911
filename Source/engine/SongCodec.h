#pragma once

/** How a song's tracks are stored: AAC (format code "_0301") or 16-bit PCM ("_0401"). */
enum class SongCodec
{
    aac,
    pcm16
};
