#pragma once
#include <juce_core/juce_core.h>
#include <string>

/** A strict scan of the properties XML (settings and set list files) before the framework's
    reader is given it. That reader never finishes on a processing instruction followed by text
    inside an element, recurses once per nesting level, reads the files a DOCTYPE names, and on
    every save parses each stored value as XML again. So only the form the program writes passes:
    an XML declaration, one PROPERTIES element of VALUE entries with escaped attributes and text,
    a VALUE holding XML elements at most maxDepth deep in all; no comments, processing
    instructions, DOCTYPE or CDATA. The scan is linear in the text and does not recurse. */
class PropertiesXmlCheck
{
public:
    /** PROPERTIES and VALUE count as two levels. */
    static constexpr int maxDepth = 16;

    /** Whether UTF-8 text is a properties document the framework may read and then save again. */
    static bool isPropertiesDocument (const char* text, size_t size);

    /** Whether the framework may save the value: text it does not take for XML (not starting
        with '<'), an element of the form above, or a short text without markup it could loop on. */
    static bool isSafeValue (const char* text, size_t size);
    static bool isSafeValue (const juce::String& value);

private:
    PropertiesXmlCheck (const char* text, size_t size, bool propertiesLayout);

    bool document();
    bool singleElement (int depthLimit);
    bool element (int depthLimit);
    bool openTag (int depth, std::string& name, bool& empty);
    bool closeTag (const std::string& name);
    bool text (bool onlyWhitespace);
    bool attribute (bool ofStoredValue);
    bool entity (std::string* decoded);
    bool name (std::string& out);
    bool declaration();
    bool tagAllowedAt (int depth, const std::string& name) const;

    bool atEnd() const                         { return pos == end; }
    bool startsWith (const char* literal) const;
    void skipWhitespace();

    const char* pos;
    const char* const end;
    const bool propertiesLayout;
};
