/*
 * Tests HelpDocument. writeInto puts the given bytes into help.html in a folder, rewriting the
 * file only when its content differs, and reports success through an out flag. embedded returns
 * the built-in guide, which is checked for size, embedded pictures and the topics it must name.
 */
#include <gtest/gtest.h>
#include "score/HelpDocument.h"
#include "support/TestHome.h"

namespace
{
    // The UTF-8 bytes of a string, with no terminating zero, used as document content.
    juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    TEST (HelpDocument, IsWrittenWhenMissingAndReplacedWhenItDiffers)
    {
        TestHome home;
        const auto folder = home.songsFolder();
        folder.createDirectory();
        const auto guide = bytesOf ("<html>the guide</html>");

        bool ok = false;
        const auto file = HelpDocument::writeInto (folder, guide, &ok);
        EXPECT_TRUE (ok);
        EXPECT_EQ (file, folder.getChildFile ("help.html"));
        EXPECT_EQ (file.loadFileAsString(), "<html>the guide</html>");

        file.replaceWithText ("<html>a stale or foreign guide</html>");
        HelpDocument::writeInto (folder, guide, &ok);
        EXPECT_TRUE (ok);
        EXPECT_EQ (file.loadFileAsString(), "<html>the guide</html>");

        // The same document is left alone.
        const auto written = juce::Time (2001, 1, 1, 0, 0);
        // An old modification time that survives the call shows the identical file was not
        // rewritten.
        file.setLastModificationTime (written);
        HelpDocument::writeInto (folder, guide, &ok);
        EXPECT_TRUE (ok);
        EXPECT_EQ (file.getLastModificationTime(), written);

        // No temporary file is left behind.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.tmp").size(), 0);
    }

    TEST (HelpDocument, AFolderThatCannotBeWrittenReportsIt)
    {
        TestHome home;
        // A plain file where the folder should be makes the write impossible, so ok must turn
        // false after starting true.
        const auto notAFolder = home.path().getChildFile ("plain file");
        notAFolder.replaceWithText ("x");
        bool ok = true;
        HelpDocument::writeInto (notAFolder, bytesOf ("<html/>"), &ok);
        EXPECT_FALSE (ok);
    }

    TEST (HelpDocument, TheEmbeddedGuideIsOneSelfContainedHtmlFile)
    {
        const auto guide = HelpDocument::embedded();
        ASSERT_GT (guide.getSize(), 10000u);
        EXPECT_LT (guide.getSize(), 1500000u);
        const auto text = guide.toString();
        EXPECT_TRUE (text.startsWith ("<!DOCTYPE html>"));
        EXPECT_TRUE (text.contains ("src=\"data:image/"));
        // Pictures travel inside the file: no picture is fetched from anywhere.
        EXPECT_FALSE (text.contains ("src=\"http"));
        EXPECT_FALSE (text.contains ("src=\"file:"));
        // Each phrase must appear somewhere in the guide, ignoring case. The list includes menu
        // item names and the OSC song-select address.
        for (auto* topic : { "Keyboard", "first evening", "Set list", "Loops and jumps", "Tempo and pitch", "mixer",
                             "Import Song Wav folder...", "Convert", "Audio and MIDI", "practice mix",
                             // the stage rig and the band's remote, in the program's own words
                             "JACK", "Connect to the system outputs", "dropouts since start", "3/4 Monitor level",
                             "1/2 Main", "not on this device: heard on Main", "Segue Into Next Song", "Web remote",
                             "The network", "New PIN", "Stage display", "/quorvane/song/select" })
            EXPECT_TRUE (text.containsIgnoreCase (topic)) << topic;
    }
}
