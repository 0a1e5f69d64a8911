/*
 * Feeds byte-built MIDI files to the marker reader and checks the result. The cases cover marker
 * times from the tempo map across tracks, the default tempo before any tempo event, SMPTE timing,
 * unknown chunks, text cleaning and cutting, and a long tempo map. The last case checks that each
 * damaged file is refused with an error text and no markers. The shared two-tempo song holds a
 * data byte after a sysex, which the reader must refuse.
 */
#include "MidiFileBuilder.h"
#include "import/MidiMarkerReader.h"
#include <gtest/gtest.h>

namespace
{
    using Bytes = MidiFileBuilder::Bytes;
    using Track = MidiFileBuilder::Track;

    MidiMarkerReader::Result readBytes (const Bytes& bytes)
    {
        return MidiMarkerReader::read (bytes.data(), bytes.size());
    }

    /** Format 1: tempo track (120 then 60 bpm at tick 1920), marker track with notes in
        running status and a sysex between the markers. */
    Bytes twoTempoSong()
    {
        Track tempoTrack;
        // 500000 us per quarter is 120 bpm and 1000000 us is 60 bpm; the change sits at tick 1920,
        // four quarters of 480 ticks, so 2 s in.
        tempoTrack.tempo (0, 500000).tempo (1920, 1000000).end();

        Track markerTrack;
        // A note-on with status 90, then a second note that relies on running status and leaves
        // the status byte out.
        markerTrack.event (0, { 0x90, 60, 100 })
                   .event (0, { 62, 100 })              // running status
                   .marker (0, "Intro")
                   .sysex (10, { 0x7e, 0x7f, 0x09, 0x01, 0xf7 })
                   .event (0, { 64, 100 })              // a sysex cancels running status: this is not a note
                   .marker (2870, "Verse, it's")
                   .marker (960, "End")
                   .end();
        return MidiFileBuilder::file (1, 480, { tempoTrack, markerTrack });
    }
}

TEST (MidiMarkerReader, RunningStatusAfterSysexIsRefused)
{
    // The builder's song above puts a data byte right after a sysex: a reader that kept running
    // status across the sysex would read it as a note. It must be refused instead.
    const auto result = readBytes (twoTempoSong());
    EXPECT_FALSE (result.ok);
    // The error text must name status, which sets this failure apart from the others.
    EXPECT_NE (result.error.find ("status"), std::string::npos) << result.error;
}

TEST (MidiMarkerReader, PlacesMarkersOfAllTracksWithTheTempoMap)
{
    Track tempoTrack;
    tempoTrack.tempo (0, 500000).tempo (1920, 1000000).end();
    Track markerTrack;
    // Unlike the shared song, the event after the sysex repeats a status byte (80, note-off)
    // before running status resumes, so this file is valid.
    markerTrack.event (0, { 0x90, 60, 100 })
               .event (0, { 62, 100 })
               .marker (0, "Intro")
               .sysex (10, { 0x7e, 0x7f, 0x09, 0x01, 0xf7 })
               .event (0, { 0x80, 60, 0 })
               .event (0, { 62, 0 })
               .marker (2870, "Verse, it's")
               .marker (960, "End")
               .end();

    const auto result = readBytes (MidiFileBuilder::file (1, 480, { tempoTrack, markerTrack }));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.ticksPerQuarter, 480);
    EXPECT_EQ (result.numTempoEvents, 2u);
    ASSERT_EQ (result.markers.size(), 3u);
    EXPECT_EQ (result.markers[0].text, "Intro");
    EXPECT_DOUBLE_EQ (result.markers[0].seconds, 0.0);
    // The comma and apostrophe are removed from the marker text.
    EXPECT_EQ (result.markers[1].text, "Verse its");
    EXPECT_DOUBLE_EQ (result.markers[1].seconds, 4.0);   // 2 s at 120 bpm, then 960 ticks at 60 bpm
    // End sits at 10 + 2870 + 960 = 3840 ticks: 1920 ticks at 120 bpm make 2 s, and 1920 more at
    // 60 bpm make 4 s, so 6 s in all.
    EXPECT_EQ (result.markers[2].tick, 3840u);
    EXPECT_DOUBLE_EQ (result.markers[2].seconds, 6.0);
}

TEST (MidiMarkerReader, UsesTheDefaultTempoBeforeTheFirstTempoEvent)
{
    Track track;
    // Verse at tick 960 comes before any tempo event. The tempo change at that same tick then
    // doubles the quarter's length, so Chorus, 480 ticks later, falls one second after Verse.
    track.marker (960, "Verse").tempo (0, 1000000).marker (480, "Chorus").end();
    const auto result = readBytes (MidiFileBuilder::file (0, 480, { track }));
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.markers.size(), 2u);
    EXPECT_DOUBLE_EQ (result.markers[0].seconds, 1.0);   // two quarters at 500,000 us
    EXPECT_DOUBLE_EQ (result.markers[1].seconds, 2.0);
}

TEST (MidiMarkerReader, IgnoresATempoOfZero)
{
    Track track;
    // A zero tempo is not counted as an event, so the default 500000 us stays and tick 480 lands
    // at 0.5 s.
    track.tempo (0, 0).marker (480, "A").end();
    const auto result = readBytes (MidiFileBuilder::file (0, 480, { track }));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.numTempoEvents, 0u);
    EXPECT_DOUBLE_EQ (result.markers.at (0).seconds, 0.5);
}

TEST (MidiMarkerReader, ReadsSmpteDivisionAsFramesPerSecond)
{
    Track track;
    // The markers fall at 0, 2500 and 5000 ticks, and the tempo event between B and C must leave
    // C's time unchanged.
    track.marker (0, "A").marker (2500, "B").tempo (0, 1000000).marker (2500, "C").end();
    // 25 frames per second, 40 ticks per frame: 1000 ticks a second, tempo events do not count.
    const auto division = (std::uint16_t) (((std::uint8_t) -25 << 8) | 40);
    const auto result = readBytes (MidiFileBuilder::file (0, division, { track }));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_TRUE (result.smpte);
    ASSERT_EQ (result.markers.size(), 3u);
    EXPECT_DOUBLE_EQ (result.markers[1].seconds, 2.5);
    EXPECT_DOUBLE_EQ (result.markers[2].seconds, 5.0);
}

TEST (MidiMarkerReader, SkipsUnknownChunksAndKeepsTicksInOrderAcrossTracks)
{
    Track late, early;
    late.marker (2000, "Late").end();
    early.marker (100, "Early").end();
    // The header declares two tracks, but chunks of unknown type lie before and between them, and
    // the reader must skip them by their stated lengths.
    Bytes bytes = MidiFileBuilder::header (1, 2, 100);
    MidiFileBuilder::append (bytes, MidiFileBuilder::chunk ("XFIH", { 1, 2, 3 }));
    MidiFileBuilder::append (bytes, late.chunk());
    MidiFileBuilder::append (bytes, MidiFileBuilder::chunk ("junk", {}));
    MidiFileBuilder::append (bytes, early.chunk());

    const auto result = readBytes (bytes);
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.markers.size(), 2u);
    // Early, at tick 100, comes first although its track comes second in the file, so markers from
    // all tracks are merged by tick.
    EXPECT_EQ (result.markers[0].text, "Early");
    EXPECT_EQ (result.markers[1].text, "Late");
}

TEST (MidiMarkerReader, ManyTempoEventsAndMarkersArePlacedInOneSweep)
{
    Track track;
    // Each pass adds a tempo event one quarter (96 ticks) after the last, alternating 500000 and
    // 250000 us, with a marker at the same tick.
    for (int i = 0; i < 5000; ++i)
        track.tempo (i == 0 ? 0 : 96, i % 2 == 0 ? 500000u : 250000u).marker (0, "m" + std::to_string (i));
    track.end();

    const auto result = readBytes (MidiFileBuilder::file (0, 96, { track }));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.numTempoEvents, 5000u);
    ASSERT_EQ (result.markers.size(), 5000u);
    // Each quarter alternates 0.5 s and 0.25 s; marker i sits i quarters in.
    EXPECT_NEAR (result.markers[4000].seconds, 2000 * 0.5 + 2000 * 0.25, 1e-9);
}

TEST (MidiMarkerReader, CleansAndCutsMarkerTexts)
{
    Track track;
    // The first text has padding, a tab, quotes, a comma, an apostrophe, a backslash and a control
    // byte. The second is far over the limit. The third is 198 ASCII bytes followed by a two-byte
    // UTF-8 character.
    track.marker (0, "  Bridge\t\"2\", it's\\ \x01 ").marker (0, std::string (5000, 'x')).marker (0, std::string (198, 'a') + "\xc3\xa9").end();
    const auto result = readBytes (MidiFileBuilder::file (0, 96, { track }));
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.markers.size(), 3u);
    // The tab, quotes, comma, apostrophe, backslash and control byte all go, the inner space
    // stays, and the spaces left at the ends are trimmed.
    EXPECT_EQ (result.markers[0].text, "Bridge2 its");
    // Text over the limit is cut to exactly maxTextBytes bytes.
    EXPECT_EQ (result.markers[1].text, std::string (MidiMarkerReader::maxTextBytes, 'x'));
    EXPECT_EQ (result.markers[2].text, std::string (198, 'a'));   // the two-byte character would not fit whole
}

TEST (MidiMarkerReader, FileWithoutMarkersReadsAsEmpty)
{
    Track track;
    // A program change with one data byte and a pitch bend with two, so the reader has to step
    // over each correctly to reach the end of the track.
    track.tempo (0, 500000).event (0, { 0xc0, 5 }).event (10, { 0xe0, 1, 2 }).end();
    const auto result = readBytes (MidiFileBuilder::file (0, 480, { track }));
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_TRUE (result.markers.empty());
}

TEST (MidiMarkerReader, RefusesDamagedFiles)
{
    Track good;
    good.tempo (0, 500000).marker (480, "Intro").end();
    const auto goodFile = MidiFileBuilder::file (0, 480, { good });

    // Dropping the last five bytes removes the end-of-track event and part of the event before it,
    // while the chunk still declares its full length.
    Bytes truncated (goodFile.begin(), goodFile.end() - 5);

    Track oversizedMeta;
    oversizedMeta.event (0, { 0xff, 0x06, 0x8f, 0xff, 0xff, 0x7f, 'a' });   // claims 256 MB of text

    Track longNumber;
    longNumber.event (0, { 0xff, 0x06, 0x81, 0x80, 0x80, 0x80, 0x00 });     // five-byte length

    Track noStatus;
    // 40 is a data byte, and there is no earlier status for it to run on.
    noStatus.event (0, { 0x40, 0x40 });

    Bytes chunkTooLong = MidiFileBuilder::header (0, 1, 480);
    // A track chunk declares 0x00100000 bytes (1 MiB), but only one byte follows it.
    MidiFileBuilder::append (chunkTooLong, { 'M', 'T', 'r', 'k', 0x00, 0x10, 0x00, 0x00, 0x00 });

    // The header declares a 2-byte body, too short to hold the format, track count and division.
    Bytes shortHeader { 'M', 'T', 'h', 'd', 0, 0, 0, 2, 0, 0 };

    // A RIFF-wrapped file is refused, not unwrapped. 0xe700 has frame byte -25 but 0 ticks per
    // frame, while 0xf00a has frame byte -16, which is not one of the standard SMPTE rates.
    const struct { const char* what; Bytes bytes; } cases[] {
        { "empty", {} },
        { "RIFF wrapper", { 'R', 'I', 'F', 'F', 0, 0, 0, 4, 'R', 'M', 'I', 'D' } },
        { "short header", shortHeader },
        { "division 0", MidiFileBuilder::file (0, 0, { good }) },
        { "SMPTE with 0 ticks per frame", MidiFileBuilder::file (0, (std::uint16_t) 0xe700, { good }) },
        { "SMPTE with an unknown frame rate", MidiFileBuilder::file (0, (std::uint16_t) 0xf00a, { good }) },
        { "truncated track", truncated },
        { "chunk longer than the file", chunkTooLong },
        { "oversized meta event", MidiFileBuilder::file (0, 480, { oversizedMeta }) },
        { "variable-length number over four bytes", MidiFileBuilder::file (0, 480, { longNumber }) },
        { "data byte without status", MidiFileBuilder::file (0, 480, { noStatus }) },
    };

    for (auto& c : cases)
    {
        const auto result = readBytes (c.bytes);
        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_FALSE (result.error.empty()) << c.what;
        // A refused file never returns a partial list of markers.
        EXPECT_TRUE (result.markers.empty()) << c.what;
    }
    // The intact file reads fine, so each refusal above comes from its damage alone.
    EXPECT_TRUE (readBytes (goodFile).ok);
}
