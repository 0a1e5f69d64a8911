#pragma once
#include <juce_core/juce_core.h>

/** A song file in the canonical layout, written out by hand so that reader tests do not
    depend on the writer. */
inline juce::String sampleSongText()
{
    return "songlib.mixes.push({\n"
           "'mix': 'Blue Skies',\n"
           "'url':\"songs/sqzm0089_0301.qzm\",\n"
           "'vol': 200,\n"
           "'len': 245.7,\n"
           "'key': 'E',\n"
           "'artist': 'The Band',\n"
           "'album': 'First',\n"
           "'genre': 'Rock',\n"
           "'decade': '80s',\n"
           "'added': '2024-01-02',\n"
           "'chapName':' Intro,Verse,Chorus',\n"
           "'chapTime':' 0,30,60',\n"
           "\n"
           "'numStems': '3',\n"
           "'t1': ['Click,m0,s0,q0,l50,r50'],\n"
           "'t2': ['Vox,m0,s0,q0,l50,r50'],\n"
           "'t3': ['Bass,m0,s0,q0,l50,r50'],\n"
           "'ix': 0,\n"
           "'songId': 'sqzm0089_0301',\n"
           "'dlen': '00:00'\n"
           "\n"
           "});\n"
           "\n";
}

/** A file of the given body lines between the usual first and last lines. */
inline juce::String songTextWith (const juce::StringArray& bodyLines)
{
    return "songlib.mixes.push({\n" + bodyLines.joinIntoString ("\n") + "\n});\n\n";
}
