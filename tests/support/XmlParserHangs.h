/*
 * Returns the bytes of one saved fuzz input, kept here as base64 text and decoded into a fresh
 * block on each call.
 */
#pragma once
#include <juce_core/juce_core.h>

/** The inputs (fuzz/findings/xml_parser_hang_*.qzmsl) on which the framework's XML reader never
    finished: a processing instruction followed by text inside an element. */
inline juce::MemoryBlock xmlParserHangFinding (int which)
{
    /* Adjacent literals join, so each entry is one whole base64 string. */
    static const char* const base64[] = {
        "PD94bWwgdmVyc2lvbj0iUjEuP3htbCB2ZXJzaW9uPSJSMCIgZW4lb2Rpbmc9IlVURi03Ij8+CjxQUk9QRVJUSUVTPjxUaCIgdmFs"
        "PSIyMDAwMDAwMDAhMCJOMTBfX2N4eGFiaXYxMTdfX2NsYXNzPD94bWwgdmVfdHlwZV9pbmZvRQogIDxWQUw+CjxuZlJQUk9QPSIu"
        "Li8uLmB3b25nX3hfMDMwMS5qcyIvPjwvcnNpb249IjEuMCIgZVZBTFVFPgogIGlfY2xhc3NuY29kaW5nPSJVVEYtOCJfPz4KCnQ=",
        "PD94bWwgdmVyc2lvbj0iMS4wIn5lbmNvZGluZz0iVVRVVEYtOCI/Pgo8UFJPUEVSVElFUz4KICA8UFJPUANuZ19zcXptPD94bWwg"
        "dmVyc2lWQUxVRSBuYW1lPSJwbGF5bGlzdC5sZW5ndGgiIHZhbD0iMjAwMDAwMDAwMCIvICA8VkFMVUUgbmF5bGlzdC5sZW5ndGgi"
        "IHZhbD0iMjBvbj0iMS4wIiBlbmNvZGluZzAwMDAwMD0iVTAxLnNqIlRGLTgiPz4KCjMwLz5QCjw8UFIwME9QODlPL1JQRVJUSUVT"
        "PgpF",
    };
    juce::MemoryOutputStream bytes;
    /* which counts from 1, so the two findings are 1 and 2. */
    juce::Base64::convertFromBase64 (bytes, base64[which - 1]);
    return bytes.getMemoryBlock();
}
