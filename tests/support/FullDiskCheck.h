#pragma once
#include "ChildProcessRun.h"
#include <gtest/gtest.h>

/** A write onto a nearly full disk: `write` replaces `target` (which holds an earlier file) in
    children whose files cannot grow past a set of sizes up to one byte short of the new file,
    a write that fails half-way and one whose last bytes do not fit. Each must fail with a
    reason and leave the earlier file whole and nothing else in its folder. */
inline void expectFullDiskLeavesTheEarlierFile (const juce::File& target, juce::int64 newFileSize,
                                                const std::function<bool (juce::String& error)>& write)
{
    juce::MemoryBlock earlier;
    ASSERT_TRUE (target.loadFileAsData (earlier));
    const auto folder = target.getParentDirectory();

    for (auto limit : { newFileSize / 2, newFileSize - 100, newFileSize - 1 })
    {
        SCOPED_TRACE ("files limited to " + std::to_string (limit) + " of " + std::to_string (newFileSize) + " bytes");
        const auto outcome = ChildProcessRun::withFileSizeLimit ((rlim_t) limit, write);
        EXPECT_FALSE (outcome.ok) << "a cut file was reported as written";
        EXPECT_TRUE (outcome.error.isNotEmpty());

        juce::MemoryBlock now;
        ASSERT_TRUE (target.loadFileAsData (now));
        EXPECT_TRUE (now == earlier) << "the earlier file was replaced (" << now.getSize() << " bytes now)";
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "a temporary was left";
    }
}
