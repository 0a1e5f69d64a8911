/*
 * Tests that deleteLeftovers removes only temporaries whose writer is gone. Another live process's
 * temporary and this process's own are kept, a name that carries no writer is removed, and a
 * replace made beside a running writer leaves that writer's temporary in place.
 */
#include <gtest/gtest.h>
#include "base/AtomicFile.h"
#include "../engine/StemFixtures.h"
#include "support/ChildProcessRun.h"

namespace
{
    juce::Array<juce::File> temporariesIn (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, false, juce::String (AtomicFile::defaultPrefix) + "*.tmp");
    }

    /** The temporary another process started for the target and is still writing. */
    struct OtherWriter
    {
        // The child writes its temporary for the target and lingers, so that file's writer stays
        // alive until process.end().
        explicit OtherWriter (const juce::File& target)
            : process ([target] { AtomicFile::temporaryFor (target).replaceWithText ("half written"); })
        {
        }

        ChildProcessRun::Lingering process;
    };
}

TEST (AtomicFile, ACleanTakesOnlyTemporariesWhoseWriterIsGone)
{
    StemFixtures::TempFolder folder;
    const auto target = folder.child ("gig.qzmsl");

    OtherWriter running (target);
    const auto othersTemporary = temporariesIn (folder.path());
    ASSERT_EQ (othersTemporary.size(), 1);
    const auto ownTemporary = AtomicFile::temporaryFor (target);   // this process, maybe another thread
    ASSERT_TRUE (ownTemporary.replaceWithText ("being written"));
    const auto unnamedWriter = folder.child (juce::String (AtomicFile::defaultPrefix) + "0123.tmp");   // older names carry no writer
    ASSERT_TRUE (unnamedWriter.replaceWithText ("left by a kill"));

    // At first only the unnamed file goes. Once the other writer has ended its temporary goes too,
    // while this process's own stays.
    EXPECT_EQ (AtomicFile::deleteLeftovers (folder.path()), 1);
    EXPECT_FALSE (unnamedWriter.exists());
    EXPECT_TRUE (othersTemporary[0].exists());
    EXPECT_TRUE (ownTemporary.exists());

    running.process.end();
    EXPECT_EQ (AtomicFile::deleteLeftovers (folder.path()), 1);
    EXPECT_FALSE (othersTemporary[0].exists());
    EXPECT_TRUE (ownTemporary.exists());
}

TEST (AtomicFile, AReplaceBesideARunningWriterLeavesItsTemporary)
{
    StemFixtures::TempFolder folder;
    const auto target = folder.child ("song_sqzm0001_0301.js");
    OtherWriter running (target);

    ASSERT_TRUE (AtomicFile::replaceWithText (target, "mine").wasOk());
    AtomicFile::deleteLeftovers (folder.path());   // as a set list save does before it writes

    EXPECT_EQ (target.loadFileAsString(), "mine");
    EXPECT_EQ (temporariesIn (folder.path()).size(), 1);
}
