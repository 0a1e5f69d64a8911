/*
 * Tests two start-up steps of SettingsStore: deleting temporary files that interrupted saves left
 * next to the settings, and setting aside a settings file the check refuses so the program opens
 * with defaults. Each case of the second test gets its own TestHome, so neither the files nor the
 * set-aside copy carry over between cases.
 */
#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "support/TestHome.h"
#include "support/XmlParserHangs.h"

TEST (SettingsStore, OnlyTheTemporariesOfKilledSavesAreDeleted)
{
    TestHome home;
    // The store's default file gives the folder and file-name stem that temporaries are matched
    // against.
    const auto settings = SettingsStore::options().getDefaultFile();
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());

    struct Case { const char* name; bool deleted; };
    const Case cases[] = {
        { "Quorvane_v_1_0.settings", false },            // the settings themselves
        { "Quorvane_v_1_0_temp1f2e3d4c.settings", true },
        { "Quorvane_v_1_0_temp0.settings", true },
        { "Quorvane_v_1_0_template.settings", false },   // not the framework's hex suffix
        { "Quorvane_v_1_0_temp1f2e.xml", false },
        { "Other_temp1f2e.settings", false },
    };
    for (const auto& c : cases)
        ASSERT_TRUE (settings.getSiblingFile (c.name).replaceWithText ("<PROPERTIES/>"));

    // Only the two names made of the settings stem, "_temp", hex digits and ".settings" are
    // deleted; "_template" stays because "late" contains non-hex letters, and the others differ in
    // extension or stem.
    EXPECT_EQ (SettingsStore::deleteLeftoverTemporaries (settings), 2);
    for (const auto& c : cases)
        EXPECT_EQ (settings.getSiblingFile (c.name).exists(), ! c.deleted) << c.name;
}

TEST (SettingsStore, ASettingsFileTheReaderMayNotBeGivenIsSetAsideAndTheProgramStartsWithDefaults)
{
    const juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                            "  <VALUE name=\"songVol_a_0301\" val=\"55\"/>\n</PROPERTIES>\n");
    const auto bytesOf = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    const auto withByte = [&] (juce::uint8 byte)
    {
        auto block = bytesOf (xml);
        // Overwrites a single byte inside the XML and leaves every other byte as the program
        // writes it.
        block[60] = (char) byte;
        return block;
    };
    // The binary form with a string that is not UTF-8 (found by fuzzing: the reader ran past its buffer).
    juce::MemoryOutputStream decoded;
    juce::Base64::convertFromBase64 (decoded, "UFJPUAMAAABwbGF5bGlzdC5sZW5ndGgAMQBwbGF5bGlzdFswXQAvbS9zb25nX3Nxem08P3htbCB2ZXJzaW9u"
                                             "PSIxLjAiIGX/////////////////////////////////////MDA4OV9u");
    const auto binary = decoded.getMemoryBlock();

    struct Case { const char* what; juce::MemoryBlock bytes; bool setAside; };
    const Case cases[] = {
        { "the program's own XML", bytesOf (xml), false },
        { "a byte that is not UTF-8 in the XML", withByte (0xff), true },
        { "a zero byte in the XML", withByte (0), true },
        { "the binary form", binary, true },
        { "more than 16 MB", bytesOf (xml + juce::String::repeatedString (" ", 17 * 1024 * 1024)), true },
        { "XML the framework's reader never finishes", xmlParserHangFinding (1), true },
        { "a processing instruction before text", bytesOf (xml.replace ("</PROPERTIES>", "<?x?>b</PROPERTIES>")), true },
    };
    for (auto& c : cases)
    {
        TestHome home;
        const auto file = SettingsStore::options().getDefaultFile();
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        juce::ApplicationProperties properties;
        // Opening must return a settings object even when the file is set aside.
        auto* settings = SettingsStore::open (properties);
        ASSERT_NE (settings, nullptr);
        // The set-aside copy sits next to the settings, with ".unreadable" appended to the full
        // file name.
        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
        EXPECT_EQ (aside.existsAsFile(), c.setAside) << c.what;
        // The fallback -1 shows an empty store; only the program's own XML yields the stored 55.
        EXPECT_EQ (settings->getIntValue ("songVol_a_0301", -1), c.setAside ? -1 : 55) << c.what;
        if (c.setAside)
        {
            juce::MemoryBlock kept;
            aside.loadFileAsData (kept);
            EXPECT_EQ (kept, c.bytes) << c.what;   // the user's file is kept as it was
        }
    }
}
