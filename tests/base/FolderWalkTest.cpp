/*
 * Each case builds a fresh tree with some symbolic links and compares the sorted relative paths
 * findFiles returns. Links back into the walked tree, above it, to the root or to a file already
 * listed add nothing. A link to a folder beside the tree adds that folder's files once, under the
 * link's name. A dangling link is listed by its own name.
 */
#include <gtest/gtest.h>
#include "base/FolderWalk.h"
#include "../engine/StemFixtures.h"
#include <unistd.h>

namespace
{
    struct Link
    {
        const char* path;     // under the walked folder
        const char* target;   // as the link stores it
    };

    /** The walked folder is "top/stems" with a.wav and sub/b.wav; "top" also holds other.wav
        and, beside "stems", a folder "extra" with c.wav. */
    juce::StringArray walkWith (const std::vector<Link>& links)
    {
        StemFixtures::TempFolder folder;
        const auto top = folder.child ("top");
        const auto stems = top.getChildFile ("stems");
        for (auto name : { "stems/a.wav", "stems/sub/b.wav", "other.wav", "extra/c.wav" })
        {
            top.getChildFile (name).getParentDirectory().createDirectory();
            top.getChildFile (name).replaceWithText (name);
        }
        // Targets are stored as given, so a relative one resolves from the link's own folder. A
        // failure to make a link is recorded, but the walk still runs.
        for (auto& link : links)
            if (! juce::File (stems.getChildFile (link.path)).getParentDirectory().createDirectory()
                || symlink (link.target, stems.getChildFile (link.path).getFullPathName().toRawUTF8()) != 0)
                ADD_FAILURE() << "cannot make the link " << link.path;

        juce::StringArray found;
        for (auto& f : FolderWalk::findFiles (stems, "*.wav"))
            found.add (f.getRelativePathFrom (stems));
        // Sorting makes the comparison independent of the order the walk finds files in.
        found.sort (false);
        return found;
    }
}

TEST (FolderWalk, ListsEachFileOnceAndFollowsNoLinkIntoALoopOrUpTheTree)
{
    const struct
    {
        const char* what;
        std::vector<Link> links;
        juce::StringArray expected;
    } cases[] {
        { "no links", {}, { "a.wav", "sub/b.wav" } },
        { "a link to itself", { { "self", "." } }, { "a.wav", "sub/b.wav" } },
        { "a link to its absolute path", { { "again", "../stems" } }, { "a.wav", "sub/b.wav" } },
        { "a link to the parent", { { "up", ".." } }, { "a.wav", "sub/b.wav" } },
        { "a link to the root", { { "root", "/" } }, { "a.wav", "sub/b.wav" } },
        { "a sub-folder's link back", { { "sub/back", "../.." } }, { "a.wav", "sub/b.wav" } },
        { "a link to a sub-folder", { { "b-too", "sub" } }, { "a.wav", "sub/b.wav" } },
        { "a link to a file", { { "a-too.wav", "a.wav" } }, { "a.wav", "sub/b.wav" } },
        { "a link to a folder beside", { { "more", "../extra" } }, { "a.wav", "more/c.wav", "sub/b.wav" } },
        { "two links to it", { { "more", "../extra" }, { "sub/more", "../../extra" } }, { "a.wav", "more/c.wav", "sub/b.wav" } },
        { "a link out of a linked folder back in", { { "more", "../extra" }, { "more/in", "../stems" } }, { "a.wav", "more/c.wav", "sub/b.wav" } },
        { "a link to nothing", { { "gone.wav", "missing.wav" } }, { "a.wav", "gone.wav", "sub/b.wav" } },
    };

    // Even with two links to extra, c.wav shows once, as more/c.wav and not sub/more/c.wav.
    for (auto& c : cases)
        EXPECT_EQ (walkWith (c.links), c.expected) << c.what;
}

TEST (FolderWalk, AMissingFolderHasNoFiles)
{
    StemFixtures::TempFolder folder;
    EXPECT_TRUE (FolderWalk::findFiles (folder.child ("missing")).isEmpty());
}
