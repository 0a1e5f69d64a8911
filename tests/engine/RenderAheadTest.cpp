#include <gtest/gtest.h>
#include "engine/RenderAhead.h"
#include "support/WaitFor.h"
#include <atomic>

namespace
{
    /** A render path whose every sample is its own index (each channel offset by 0.5 per channel),
        so that a gap or a repeat anywhere shows. */
    struct CountingRender
    {
        std::atomic<int> rendered { 0 };
        std::atomic<int> stallFrom { -1 };   // stops rendering once this many samples are out
        std::atomic<bool> stalled { false }, released { false };

        void operator() (float* const* outputs, int numOutputs, int numSamples)
        {
            if (stallFrom.load() >= 0 && rendered.load() >= stallFrom.load())
            {
                stalled = true;
                while (! released.load())
                    std::this_thread::yield();
            }
            for (int i = 0; i < numSamples; ++i)
                for (int ch = 0; ch < numOutputs; ++ch)
                    if (outputs[ch] != nullptr)
                        outputs[ch][i] = (float) (rendered.load() + i) + 0.5f * (float) ch;
            rendered += numSamples;
        }
    };

    /** Reads `total` samples in blocks of `block` into three channels, the middle one skipped
        (nullptr), waiting for each block to be ready as a device's deadline would not. */
    std::vector<float> readAll (RenderAhead& ahead, int total, int block, std::vector<float>* third = nullptr)
    {
        std::vector<float> first ((size_t) total, -1.0f), last ((size_t) total, -1.0f);
        for (int done = 0; done < total; done += block)
        {
            EXPECT_TRUE (waitFor ([&] { return ahead.getReady() >= block; }, 5000));
            float* outputs[] = { first.data() + done, nullptr, last.data() + done };
            ahead.read (outputs, 3, block);
        }
        if (third != nullptr)
            *third = last;
        return first;
    }
}

TEST (RenderAhead, BlocksComeOutInOrderAcrossTheRingsWrapWithoutAGapOrARepeat)
{
    CountingRender counting;
    RenderAhead ahead ([&] (float* const* o, int n, int s) { counting (o, n, s); });
    ahead.start (2, 1024);
    EXPECT_GE (ahead.getReady(), 1024 - 127) << "the first blocks are ready before the device asks";

    std::vector<float> third;
    const int total = 100 * 300;   // 300-sample blocks: the ring wraps in the middle of blocks
    const auto first = readAll (ahead, total, 300, &third);
    ahead.stop();

    int wrong = -1;
    for (int i = 0; i < total && wrong < 0; ++i)
        if (first[(size_t) i] != (float) i)
            wrong = i;
    EXPECT_EQ (wrong, -1) << "sample " << wrong << " is " << (wrong >= 0 ? first[(size_t) wrong] : 0.0f);
    EXPECT_EQ (third, std::vector<float> ((size_t) total, 0.0f)) << "an output the worker does not render is silent";
    EXPECT_EQ (ahead.getUnderruns(), 0);
}

TEST (RenderAhead, AWorkerStuckInAChunkGivesSilenceCountedOnceAndThenGoesOnWhereItWas)
{
    CountingRender counting;
    counting.stallFrom = 2048;
    RenderAhead ahead ([&] (float* const* o, int n, int s) { counting (o, n, s); });
    ahead.start (1, 1024);

    // Everything up to the stall, then a block of which only part is there.
    std::vector<float> heard (4096, -1.0f);
    int done = 0;
    while (done < 2048 - 256)
    {
        ASSERT_TRUE (waitFor ([&] { return ahead.getReady() >= 256; }, 5000));
        float* at[] = { heard.data() + done };
        ahead.read (at, 1, 256);
        done += 256;
    }
    ASSERT_TRUE (waitFor ([&] { return counting.stalled.load(); }, 5000));   // the worker is in the middle of a chunk
    ASSERT_EQ (ahead.getReady(), 256);
    float* at[] = { heard.data() + done };
    ahead.read (at, 1, 512);   // 256 there, 256 missing
    EXPECT_EQ (ahead.getUnderruns(), 1);
    EXPECT_EQ (heard[2047], 2047.0f);
    EXPECT_EQ (heard[2048], 0.0f) << "the missing part is silence";
    EXPECT_EQ (heard[2048 + 255], 0.0f);

    counting.released = true;
    ASSERT_TRUE (waitFor ([&] { return ahead.getReady() >= 512; }, 5000));
    std::vector<float> after (512);
    float* next[] = { after.data() };
    ahead.read (next, 1, 512);
    ahead.stop();
    EXPECT_EQ (after.front(), 2048.0f) << "nothing is skipped or repeated after the stall";
    EXPECT_EQ (after.back(), 2048.0f + 511.0f);
    EXPECT_EQ (ahead.getUnderruns(), 1);
}

TEST (RenderAhead, WhereTheWorkerIsIdleAndBehindTheDeviceThreadRendersTheRestItselfInOrder)
{
    CountingRender counting;
    RenderAhead ahead ([&] (float* const* o, int n, int s) { counting (o, n, s); });
    ahead.start (3, 1024);

    // A block longer than the whole lead stands for a worker woken too late to refill it: the ring
    // has 1024, the device needs 2048 now.
    std::vector<float> first (2048, -1.0f), third (2048, -1.0f);
    float* outputs[] = { first.data(), nullptr, third.data() };
    ahead.read (outputs, 3, 2048);
    EXPECT_EQ (ahead.getUnderruns(), 0);
    int wrong = -1;
    for (int i = 0; i < 2048 && wrong < 0; ++i)
        if (first[(size_t) i] != (float) i || third[(size_t) i] != (float) i + 1.0f)
            wrong = i;
    EXPECT_EQ (wrong, -1) << "sample " << wrong << " is " << (wrong >= 0 ? first[(size_t) wrong] : 0.0f);

    const auto after = readAll (ahead, 256 * 20, 256);
    ahead.stop();
    EXPECT_EQ (after.front(), 2048.0f) << "the worker goes on after what the device thread rendered";
    EXPECT_EQ (after.back(), 2048.0f + 256 * 20 - 1);
    EXPECT_EQ (ahead.getUnderruns(), 0);
}
