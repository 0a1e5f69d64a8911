/*
 * A non-recursive scanner over UTF-8 bytes that accepts only the narrow XML form of the properties
 * files. isPropertiesDocument scans in layout mode, where depth 1 must be PROPERTIES, depth 2
 * VALUE, and text directly in PROPERTIES only whitespace. isSafeValue runs the same element scan
 * without layout rules and two levels less depth. element keeps open tags on its own vector.
 * attribute re-checks a VALUE's decoded attribute text with isSafeValue, since that text is parsed
 * again on saving.
 */
#include "PropertiesXmlCheck.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // A declaration must reach "?>" within this many bytes after "<?xml".
    constexpr int longestDeclaration = 256;

    bool isXmlWhitespace (char c)   { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // The framework's identifier characters; it also takes non-ASCII letters, which pass as bytes.
    bool isNameByte (char c)
    {
        // The unsigned cast makes bytes from 0x80 up compare as large, not negative.
        const auto b = (unsigned char) c;
        return b >= 0x80 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')
               || b == '_' || b == ':' || b == '.' || b == '-';
    }

    // Rejects 0, values above 0x10ffff and the surrogate range 0xd800 to 0xdfff.
    bool isValidCodePoint (juce::uint32 c)   { return c > 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff); }

    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        // A code point accepted by isValidCodePoint needs at most four bytes, so eight zeroed
        // bytes are enough.
        char bytes[8] = {};
        const auto length = juce::CharPointer_UTF8 (bytes).getBytesRequiredFor ((juce::juce_wchar) c);
        juce::CharPointer_UTF8 (bytes).write ((juce::juce_wchar) c);
        out.append (bytes, length);
    }

    bool contains (const char* text, size_t size, const char* literal)
    {
        const auto length = std::strlen (literal);
        // Written as i + length <= size so a text shorter than the literal runs no iteration
        // rather than underflowing.
        for (size_t i = 0; i + length <= size; ++i)
            if (std::memcmp (text + i, literal, length) == 0)
                return true;
        return false;
    }

    // The framework takes a value for XML when its first character past whitespace is '<'; its
    // whitespace includes non-ASCII spaces, so every non-ASCII byte is passed over here too.
    bool mayBeTakenForXml (const char* text, size_t size)
    {
        // Example: "   <x/>" may be taken for XML, "  abc" may not; empty or all-whitespace text
        // returns false.
        for (size_t i = 0; i < size; ++i)
            if (! isXmlWhitespace (text[i]) && (unsigned char) text[i] < 0x80)
                return text[i] == '<';
        return false;
    }

    // Not an element, but harmless to the framework's parser: no processing instruction (its
    // endless loop), no DOCTYPE or comment, no character reference it could turn into a character
    // outside Unicode, and too few '<' to nest deeply.
    bool isHarmlessMarkup (const char* text, size_t size, int depthLimit)
    {
        if (contains (text, size, "<?") || contains (text, size, "<!") || contains (text, size, "&#"))
            return false;
        // Each level of nesting needs its own '<', so counting them bounds the depth.
        return std::count (text, text + size, '<') <= depthLimit;
    }
}

PropertiesXmlCheck::PropertiesXmlCheck (const char* text, size_t size, bool layout)
    : pos (text), end (text + size), propertiesLayout (layout)
{
}

bool PropertiesXmlCheck::isPropertiesDocument (const char* text, size_t size)
{
    return PropertiesXmlCheck (text, size, true).document();
}

bool PropertiesXmlCheck::isSafeValue (const char* text, size_t size)
{
    // Saved, an XML value becomes the content of a VALUE inside PROPERTIES: two levels deeper.
    const auto depthLimit = maxDepth - 2;
    // Example: with maxDepth 16 the limit is 14; markup that is neither a clean element nor
    // harmless fails.
    return ! mayBeTakenForXml (text, size)
           || PropertiesXmlCheck (text, size, false).singleElement (depthLimit)
           || isHarmlessMarkup (text, size, depthLimit);
}

bool PropertiesXmlCheck::isSafeValue (const juce::String& value)
{
    return isSafeValue (value.toRawUTF8(), value.getNumBytesAsUTF8());
}

bool PropertiesXmlCheck::document()
{
    if (startsWith ("\xef\xbb\xbf"))
        pos += 3;
    skipWhitespace();
    if (atEnd())
        return true;   // an empty file: the framework reads nothing from it
    // Any other "<?" fails later in openTag, because '?' is not a name byte.
    if (startsWith ("<?xml") && ! declaration())
        return false;
    skipWhitespace();
    if (! element (maxDepth))
        return false;
    skipWhitespace();
    return atEnd();
}

bool PropertiesXmlCheck::singleElement (int depthLimit)
{
    skipWhitespace();
    if (! element (depthLimit))
        return false;
    skipWhitespace();
    return atEnd();
}

bool PropertiesXmlCheck::declaration()
{
    // Skips "<?xml"; the whitespace required next makes "<?xmlfoo" fail.
    pos += 5;
    if (atEnd() || ! isXmlWhitespace (*pos))
        return false;
    // Any '<' or '>' before "?>" fails, as does running out of the 256 bytes or the text.
    for (int length = 0; ! atEnd() && length < longestDeclaration; ++length, ++pos)
    {
        if (startsWith ("?>"))
        {
            pos += 2;
            return true;
        }
        if (*pos == '<' || *pos == '>')
            return false;
    }
    return false;
}

// Kept flat with a stack of open tags, so that no input can take the scan deep.
bool PropertiesXmlCheck::element (int depthLimit)
{
    std::vector<std::string> open;
    do
    {
        // The depth of the tag about to open: in layout mode PROPERTIES is 1 and each VALUE 2.
        const auto depth = (int) open.size() + 1;
        std::string tag;
        bool empty = false;
        if (depth > depthLimit || ! openTag (depth, tag, empty))
            return false;
        if (! empty)
            open.push_back (std::move (tag));

        // Consumes text and matching closing tags; a '<' that is not "</" breaks out to open a
        // child. After an empty first tag such as "<a/>", open stays empty and the element is
        // complete.
        while (! open.empty())
        {
            // Only text directly inside PROPERTIES is held to whitespace.
            if (! text (propertiesLayout && open.size() == 1))
                return false;
            if (! startsWith ("</"))
                break;   // a child element
            if (! closeTag (open.back()))
                return false;
            open.pop_back();
        }
    }
    while (! open.empty());
    return true;
}

bool PropertiesXmlCheck::openTag (int depth, std::string& tag, bool& empty)
{
    if (atEnd() || *pos != '<')
        return false;
    ++pos;
    if (! name (tag) || ! tagAllowedAt (depth, tag))
        return false;
    for (;;)
    {
        // Attributes must be separated by whitespace: in <a b="1"c="2"> nothing is skipped before
        // c, so the tag fails.
        const auto before = pos;
        skipWhitespace();
        if (startsWith ("/>") || startsWith (">"))
        {
            empty = *pos == '/';
            pos += empty ? 2 : 1;
            return true;
        }
        // In layout mode, depth 2 is a VALUE, whose attribute values are checked as stored values.
        if (pos == before || ! attribute (propertiesLayout && depth == 2))
            return false;
    }
}

bool PropertiesXmlCheck::closeTag (const std::string& tag)
{
    // The caller has already seen "</".
    pos += 2;
    std::string closing;
    if (! name (closing) || closing != tag)
        return false;
    skipWhitespace();
    if (atEnd() || *pos != '>')
        return false;
    ++pos;
    return true;
}

bool PropertiesXmlCheck::text (bool onlyWhitespace)
{
    while (! atEnd() && *pos != '<')
    {
        if (*pos == '&')
        {
            if (! entity (nullptr))
                return false;
            continue;
        }
        if (onlyWhitespace && ! isXmlWhitespace (*pos))
            return false;
        ++pos;
    }
    // Text must stop at a '<'; reaching the end means an element was never closed.
    return ! atEnd();
}

bool PropertiesXmlCheck::attribute (bool ofStoredValue)
{
    std::string attributeName;
    if (! name (attributeName))
        return false;
    skipWhitespace();
    if (atEnd() || *pos != '=')
        return false;
    ++pos;
    skipWhitespace();
    if (atEnd() || (*pos != '"' && *pos != '\''))
        return false;
    const auto quote = *pos++;

    // Only a VALUE's own attributes are parsed again on saving; those inside a value are not.
    std::string value;
    // Without layout mode ofStoredValue is always false, so the isSafeValue call below recurses at
    // most one level.
    auto* decoded = ofStoredValue ? &value : nullptr;
    while (! atEnd() && *pos != quote)
    {
        // A raw '<' in an attribute value fails.
        if (*pos == '<')
            return false;
        if (*pos == '&')
        {
            if (! entity (decoded))
                return false;
            continue;
        }
        if (decoded != nullptr)
            decoded->push_back (*pos);
        ++pos;
    }
    if (atEnd())
        return false;
    ++pos;
    // The decoded text, with entities resolved, is what the framework would parse again.
    return decoded == nullptr || isSafeValue (value.data(), value.size());
}

bool PropertiesXmlCheck::entity (std::string* decoded)
{
    static const struct { const char* text; char character; } named[] = {
        { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&apos;", '\'' }
    };
    for (const auto& n : named)
    {
        if (startsWith (n.text))
        {
            pos += std::strlen (n.text);
            if (decoded != nullptr)
                decoded->push_back (n.character);
            return true;
        }
    }
    if (! startsWith ("&#"))
        return false;
    pos += 2;
    const bool hex = startsWith ("x") || startsWith ("X");
    pos += hex ? 1 : 0;
    // Seven decimal or six hex digits reach 0x10ffff (1114111) and keep code well inside 32 bits.
    const int maxDigits = hex ? 6 : 7;
    juce::uint32 code = 0;
    int digits = 0;
    for (; ! atEnd() && *pos != ';'; ++pos, ++digits)
    {
        const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *pos)
                               : (*pos >= '0' && *pos <= '9' ? *pos - '0' : -1);
        // The count is checked before adding, so "&#1234567;" passes the length test and
        // "&#12345678;" fails on its eighth digit.
        if (digit < 0 || digits >= maxDigits)
            return false;
        code = code * (hex ? 16u : 10u) + (juce::uint32) digit;
    }
    // "&#;" fails on no digits, "&#0;" on the code point; "&#65;" gives 65 and, when decoding, one
    // byte.
    if (atEnd() || digits == 0 || ! isValidCodePoint (code))
        return false;
    ++pos;
    if (decoded != nullptr)
        appendUtf8 (*decoded, code);
    return true;
}

bool PropertiesXmlCheck::name (std::string& out)
{
    const auto start = pos;
    while (! atEnd() && isNameByte (*pos))
        ++pos;
    out.assign (start, pos);
    return pos != start;
}

bool PropertiesXmlCheck::tagAllowedAt (int depth, const std::string& tag) const
{
    // Layout mode fixes only the first two levels; deeper tags may have any name.
    if (! propertiesLayout || depth > 2)
        return true;
    return tag == (depth == 1 ? "PROPERTIES" : "VALUE");
}

bool PropertiesXmlCheck::startsWith (const char* literal) const
{
    const auto length = std::strlen (literal);
    // The length test comes first so memcmp never reads past the end.
    return (size_t) (end - pos) >= length && std::memcmp (pos, literal, length) == 0;
}

void PropertiesXmlCheck::skipWhitespace()
{
    while (! atEnd() && isXmlWhitespace (*pos))
        ++pos;
}
