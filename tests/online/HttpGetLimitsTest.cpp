/*
 * Checks that HttpGet refuses an answer once it grows past a byte limit. readAtMost is tested on
 * in-memory streams, and readText on a scripted local server that can send a gibibyte. An answer
 * that is too long yields no text at all, not a cut-off one.
 */
#include <gtest/gtest.h>
#include "online/HttpGet.h"
#include "support/ScriptedHttpServer.h"

namespace
{
    TEST (HttpGetLimits, ATextAnswerIsReadOnlyUpToItsLimit)
    {
        // Cases: empty text at limit 10 reads as an empty string, and exactly ten bytes at limit
        // 10 is read whole. Eleven bytes is one over and gives nothing. Any text at limit 0 also
        // gives nothing, so zero is not "no limit".
        struct Case { const char* text; juce::int64 limit; std::optional<juce::String> read; };
        for (auto c : { Case { "", 10, juce::String() }, Case { "0123456789", 10, juce::String ("0123456789") },
                        Case { "0123456789a", 10, std::nullopt }, Case { "short", 0, std::nullopt } })
        {
            juce::MemoryInputStream in (c.text, strlen (c.text), false);
            EXPECT_EQ (HttpGet::readAtMost (in, c.limit), c.read) << c.text << " " << c.limit;
        }
    }

    TEST (HttpGetLimits, AnEndlessOrHugeTextAnswerIsBrokenOffNotRead)
    {
        ScriptedHttpServer server;
        ASSERT_TRUE (server.isRunning());
        // The pattern is 17 bytes long, so 65536 repeats make a chunk of 1,114,112 bytes.
        const juce::String megabyte = juce::String::repeatedString ("[{\"songId\":\"x\"}],", 65536);
        const juce::MemoryBlock chunk (megabyte.toRawUTF8(), megabyte.getNumBytesAsUTF8());
        // Both big files are told to send 1 << 30 bytes (a gibibyte) and differ only in the third
        // option.
        server.serve ("endless.json", { chunk, "application/json", false, (juce::int64) 1 << 30 });
        server.serve ("announced.json", { chunk, "application/json", true, (juce::int64) 1 << 30 });
        server.serve ("small.json", { juce::MemoryBlock ("[]", 2), "application/json" });

        for (auto* name : { "endless.json", "announced.json" })
        {
            // bytesSent is sampled before each request, so only that request's bytes are counted.
            // Staying under 64 MiB shows the reader broke off long before the gibibyte.
            const auto before = server.bytesSent();
            EXPECT_EQ (HttpGet::readText (server.baseAddress() + name, 3000), std::nullopt) << name;
            EXPECT_LT (server.bytesSent() - before, 64 * 1024 * 1024) << name;
        }
        // A small answer on the same server still reads normally, so the limit does not refuse
        // everything.
        EXPECT_EQ (HttpGet::readText (server.baseAddress() + "small.json", 3000), juce::String ("[]"));
    }
}
