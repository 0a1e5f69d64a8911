/*
 * Tests PropertiesXmlCheck, which decides whether settings bytes are a PROPERTIES document that
 * the framework's XML reader can be given, and isSafeValue, which decides whether a stored value
 * can go through the framework's save. Accept cases are written by the program's own
 * PropertiesFile or PropertySet, checked through SettingsStore::isSafeToRead and read back.
 * Refusal cases are hand-built byte strings, each named so that a failure prints which case it
 * was. The depth cases are built from PropertiesXmlCheck::maxDepth, so the tests follow any change
 * to the limit.
 */
#include <gtest/gtest.h>
#include "base/PropertiesXmlCheck.h"
#include "base/SettingsStore.h"
#include "support/TestHome.h"
#include "support/XmlParserHangs.h"

namespace
{
    // Passes the block's raw pointer and length, so the check sees exactly the bytes a file would
    // hold, with no terminating zero.
    bool isPropertiesDocument (const juce::MemoryBlock& bytes)
    {
        return PropertiesXmlCheck::isPropertiesDocument (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        // Copies the UTF-8 bytes without the trailing zero, so "<a/>" gives a four-byte block.
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    juce::String nested (const juce::String& tag, int depth, const juce::String& inner = {})
    {
        // Wraps inner in depth opening tags and depth closing tags: nested ("A", 2, "x") gives
        // "<A><A>x</A></A>".
        return juce::String::repeatedString ("<" + tag + ">", depth) + inner
               + juce::String::repeatedString ("</" + tag + ">", depth);
    }

    juce::String propertiesWith (const juce::String& entries)
    {
        // Matches the layout of a saved settings file: a declaration, a blank line, then the
        // entries indented inside a single PROPERTIES root.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  " + entries + "\n</PROPERTIES>\n";
    }

    // What the framework makes of an XML-valued setting: stored as a child element of its VALUE.
    std::unique_ptr<juce::XmlElement> deviceState()
    {
        auto state = std::make_unique<juce::XmlElement> ("DEVICESETUP");
        state->setAttribute ("deviceType", "ALSA");
        // The name mixes quotes, angle brackets, an ampersand, a newline, a control character and
        // non-ASCII UTF-8, so the writer must escape all of them for the file to pass the check
        // and read back equal.
        state->setAttribute ("audioOutputDeviceName", juce::String::fromUTF8 ("Card \"A\" <front> & rear\n\x01 \xc3\xa9t\xc3\xa9"));
        auto* midi = state->createNewChildElement ("MIDIINPUT");
        midi->setAttribute ("name", "Pedal");
        // Markup and quotes in element text test escaping of text content as well as of
        // attributes.
        midi->createNewChildElement ("NOTE")->addTextElement ("text with <markup> & \"quotes\"\nover lines");
        return state;
    }

    juce::File settingsFileIn (const TestHome& home)
    {
        return home.path().getChildFile ("check.settings");
    }
}

TEST (PropertiesXmlCheck, AcceptsWhatTheProgramWritesAndReadsItBack)
{
    TestHome home;
    const auto file = settingsFileIn (home);
    const auto state = deviceState();
    {
        juce::PropertiesFile settings (file, SettingsStore::options());
        settings.setValue ("songVol_sqzm0001_0301", 55);
        settings.setValue ("playlist[0]", "/home/u/Music/song_sqzm0001_0301.js");
        settings.setValue ("title", "<3 love & peace \"live\" at O'Brien's\ttab");
        settings.setValue ("long", juce::String::repeatedString ("a long value that the writer wraps ", 10));
        settings.setValue ("audioDeviceState", state.get());
        ASSERT_TRUE (settings.save());
    }
    ASSERT_TRUE (file.loadFileAsString().contains ("<DEVICESETUP"));   // an XML-valued entry
    EXPECT_TRUE (SettingsStore::isSafeToRead (file));

    juce::PropertiesFile reread (file, SettingsStore::options());
    EXPECT_EQ (reread.getIntValue ("songVol_sqzm0001_0301"), 55);
    EXPECT_EQ (reread.getValue ("title"), "<3 love & peace \"live\" at O'Brien's\ttab");
    const auto stored = reread.getXmlValue ("audioDeviceState");
    ASSERT_NE (stored, nullptr);
    // With false, attributes must also match in the same order, so the round trip keeps the
    // element exactly.
    EXPECT_TRUE (stored->isEquivalentTo (state.get(), false));

    // Saved again by the program, the file still passes.
    reread.setNeedsToBeSaved (true);
    // Forcing a save without any change sends the file through the program's writer a second time.
    ASSERT_TRUE (reread.save());
    EXPECT_TRUE (SettingsStore::isSafeToRead (file));
}

TEST (PropertiesXmlCheck, AcceptsEmptySettingsAndTheSetListFileForm)
{
    TestHome home;
    const auto file = settingsFileIn (home);
    {
        juce::PropertiesFile empty (file, SettingsStore::options());
        // A store with no values still writes a root element, and that file must pass.
        ASSERT_TRUE (empty.save());
    }
    EXPECT_TRUE (SettingsStore::isSafeToRead (file));

    juce::PropertySet set;
    set.setValue ("playlist.length", 1);
    // Escaped in the file, the value would not stop the reader; the settings would parse it on saving.
    set.setValue ("songVol_sqzm0001_0301", "<a><?x?>b</a>");
    ASSERT_TRUE (file.replaceWithText (set.createXml ("PROPERTIES")->toString()));
    // The file is well-formed XML, yet the check refuses it because of what this single value
    // holds.
    EXPECT_FALSE (SettingsStore::isSafeToRead (file));

    set.setValue ("songVol_sqzm0001_0301", 55);
    // Once that value becomes a number the same file passes, so the refusal came only from that
    // value.
    ASSERT_TRUE (file.replaceWithText (set.createXml ("PROPERTIES")->toString()));
    EXPECT_TRUE (SettingsStore::isSafeToRead (file));

    // Empty input, whitespace only, a byte-order mark before an empty root, and an empty root with
    // a closing tag are all accepted; the text is printed if a case fails.
    for (const auto* text : { "", " \n", "\xef\xbb\xbf<PROPERTIES/>", "<PROPERTIES></PROPERTIES>" })
        EXPECT_TRUE (isPropertiesDocument (bytesOf (juce::String::fromUTF8 (text)))) << text;
}

TEST (PropertiesXmlCheck, RefusesWhatTheFrameworksReaderMightNotFinishOrWhatTheProgramNeverWrites)
{
    // value puts raw markup inside a VALUE element, while val puts already-escaped text into the
    // val attribute.
    const auto value = [] (const juce::String& inner) { return propertiesWith ("<VALUE name=\"a\">" + inner + "</VALUE>"); };
    const auto val = [] (const juce::String& escaped) { return propertiesWith ("<VALUE name=\"a\" val=\"" + escaped + "\"/>"); };

    struct Case { const char* what; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "the first finding", xmlParserHangFinding (1) },
        { "the second finding", xmlParserHangFinding (2) },
        { "a processing instruction before text", bytesOf ("<PROPERTIES><?x?>b</PROPERTIES>") },
        { "a processing instruction in a value's XML", bytesOf (value ("<A><?x?>b</A>")) },
        { "a stored value that does not finish when saved", bytesOf (val ("&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;")) },
        { "the same behind a non-ASCII space", bytesOf (val ("\xc2\xa0&lt;a&gt;&lt;?x?&gt;b&lt;/a&gt;")) },
        { "a stored value nested too deep when saved", bytesOf (val (juce::String::repeatedString ("&lt;a&gt;", 200))) },
        { "a second processing instruction at the top", bytesOf ("<?xml version=\"1.0\"?><?x?><PROPERTIES/>") },
        { "a DOCTYPE naming a file", bytesOf ("<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY e SYSTEM \"/etc/passwd\">]>"
                                               "<PROPERTIES><VALUE name=\"a\" val=\"&e;\"/></PROPERTIES>") },
        { "a comment", bytesOf (propertiesWith ("<!-- x --><VALUE name=\"a\" val=\"1\"/>")) },
        { "a CDATA section", bytesOf (value ("<A><![CDATA[x]]></A>")) },
        { "nesting one past the limit", bytesOf (value (nested ("A", PropertiesXmlCheck::maxDepth - 1))) },
        { "nesting a million deep", bytesOf (value (nested ("A", 1000000))) },
        { "an unterminated attribute", bytesOf ("<PROPERTIES><VALUE name=\"a\" val=\"1/></PROPERTIES>") },
        { "an unterminated element", bytesOf ("<PROPERTIES><VALUE name=\"a\" val=\"1\"/>") },
        { "an unterminated declaration", bytesOf ("<?xml version=\"1.0\"<PROPERTIES/>") },
        { "a wrong closing tag", bytesOf (value ("<A></B>")) },
        { "an unknown entity", bytesOf (val ("&foo;")) },
        { "a character outside Unicode", bytesOf (val ("&#1114112;")) },
        { "a zero character", bytesOf (val ("&#0;")) },
        { "a raw '<' in an attribute", bytesOf (val ("a<b")) },
        { "another root element", bytesOf ("<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>") },
        { "another entry element", bytesOf (propertiesWith ("<ENTRY name=\"a\" val=\"1\"/>")) },
        { "text between the entries", bytesOf (propertiesWith ("text<VALUE name=\"a\" val=\"1\"/>")) },
        { "a second root", bytesOf ("<PROPERTIES/><PROPERTIES/>") },
        { "an attribute without quotes", bytesOf ("<PROPERTIES><VALUE name=a/></PROPERTIES>") },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (isPropertiesDocument (c.bytes)) << c.what;

    // PROPERTIES and VALUE add two levels, so maxDepth - 2 nested elements reach exactly maxDepth
    // and pass, while the maxDepth - 1 case above reaches maxDepth + 1 and is refused.
    EXPECT_TRUE (isPropertiesDocument (bytesOf (value (nested ("A", PropertiesXmlCheck::maxDepth - 2)))));
}

// Saving runs the framework's XML reader over every value: what passes must be safe for it to
// parse, and must save into a file that passes the check again.
TEST (PropertiesXmlCheck, StoredValuesPassOnlyWhenTheFrameworkCanSaveThem)
{
    // deep (2) gives "<a><a>x</a></a>".
    const auto deep = [] (int depth) { return nested ("a", depth, "x"); };
    // A stored value is saved two levels down, under PROPERTIES and VALUE, so its own nesting may
    // use only maxDepth - 2 levels.
    const auto limit = PropertiesXmlCheck::maxDepth - 2;
    struct Case { const char* what; juce::String value; bool safe; };
    const Case cases[] = {
        { "a number", "55", true },
        { "text with markup after its start", "text <?x?> later", true },
        { "short text that starts like a tag", "<3 love & peace", true },
        { "an element", deviceState()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), true },
        { "an element at the depth limit", deep (limit), true },
        { "an element past the depth limit", deep (limit + 1), false },
        { "many tag-like starts", juce::String::repeatedString ("<3 ", limit + 1), false },
        { "a processing instruction before text", "<a><?x?>b</a>", false },
        { "the same after spaces", " \n<a><?x?>b</a>", false },
        { "the same after a non-ASCII space", juce::String::fromUTF8 ("\xe2\x80\x83<a><?x?>b</a>"), false },
        { "a DOCTYPE", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        { "a character outside Unicode", "<a>&#1114112;</a>", false },
    };
    for (const auto& c : cases)
    {
        // The verdict must match each case; a value judged unsafe is not saved, because saving is
        // the step the check guards.
        EXPECT_EQ (PropertiesXmlCheck::isSafeValue (c.value), c.safe) << c.what;
        if (! c.safe)
            continue;
        // Each safe value is saved into a fresh home by the program's writer, and the file must
        // then pass the file check, so the two checks agree.
        TestHome home;
        const auto file = settingsFileIn (home);
        {
            juce::PropertiesFile settings (file, SettingsStore::options());
            settings.setValue ("v", c.value);
            ASSERT_TRUE (settings.save()) << c.what;
        }
        EXPECT_TRUE (SettingsStore::isSafeToRead (file)) << c.what;
    }
}
