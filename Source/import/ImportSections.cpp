/*
 * Builds the new song's section list from a marker file's markers. readMarkerFile loads and parses
 * the file, and toText turns marker bytes into text. fromMarkers optionally puts a count-in
 * section first, shifts every marker by the stem offset for the layouts that need it, and hands
 * the list to tidy.
 */
#include "ImportSections.h"
#include "ClickAnalysis.h"

namespace ImportSections
{
    namespace
    {
        /** Marker files can be large only when damaged; a real one is a few kilobytes. */
        constexpr juce::int64 maxMarkerFileBytes = 16 * 1024 * 1024;

        bool wantsCountInSection (const std::vector<MidiMarkerReader::Marker>& markers, const Inputs& in)
        {
            // Example: with addCountIn, countInKind 1 and the silent-during-count-in type, markers
            // starting with "CountIn" get no extra "C" because the file already marks it. With the
            // click-plays-during-count-in type, "C" is always added.
            if (! in.addCountIn || in.countInKind != 1 || markers.empty())
                return false;
            if (in.songType == ClickAnalysis::clickPlaysDuringCountIn)
                return true;
            const bool firstIsCountIn = toText (markers.front().text).equalsIgnoreCase ("countin");
            return (in.songType == ClickAnalysis::clickSilentDuringCountIn
                    || in.songType == ClickAnalysis::countInAsLongAsClick) && ! firstIsCountIn;
        }

        bool markersAreShifted (int songType)
        {
            return songType != ClickAnalysis::clickSilentDuringCountIn && songType != ClickAnalysis::clickPlaysDuringCountIn;
        }

        /** Starts strictly increasing from 0, all before the song's end. */
        std::vector<Section> tidy (std::vector<Section> raw, double songLength)
        {
            std::vector<Section> sections;
            for (auto& s : raw)
            {
                s.start = juce::jmax (0.0, s.start);
                if (! (s.start < songLength))
                    continue;
                // Earlier sections starting at or after this one are dropped, so the later one
                // wins. Starts 0, 5, 5, 3, 10 with a length of 8 keep 0 and the second 5; then 3
                // replaces that 5, and 10 is dropped, leaving 0 and 3. A "C" at 0 followed by a
                // marker at 0 likewise keeps only the marker.
                while (! sections.empty() && sections.back().start >= s.start)
                    sections.pop_back();
                sections.push_back (s);
            }
            if (! sections.empty())
                sections.front().start = 0.0;
            return sections;
        }
    }

    std::vector<Section> fromMarkers (const std::vector<MidiMarkerReader::Marker>& markers, const Inputs& in)
    {
        std::vector<Section> raw;
        if (wantsCountInSection (markers, in))
            raw.push_back ({ "C", 0.0 });

        const double shift = markersAreShifted (in.songType) ? in.stemOffset : 0.0;
        for (auto& m : markers)
            raw.push_back ({ toText (m.text), m.seconds + shift });
        return tidy (std::move (raw), in.songLength);
    }

    bool readMarkerFile (const juce::File& file, std::vector<MidiMarkerReader::Marker>& markers, juce::String& reason)
    {
        // Clearing first means every failure returns an empty list.
        markers.clear();
        if (file.getSize() > maxMarkerFileBytes)
        {
            reason = "the marker file is too large";
            return false;
        }

        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
        {
            reason = "the marker file cannot be read";
            return false;
        }

        auto result = MidiMarkerReader::read (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
        if (! result.ok)
        {
            reason = toText (result.error);
            return false;
        }
        markers = std::move (result.markers);
        return true;
    }

    juce::String toText (const std::string& bytes)
    {
        if (juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
            return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
        juce::String latin1;
        // Each byte becomes the code point of the same value, 0 to 255.
        for (auto c : bytes)
            latin1 += (juce::juce_wchar) (unsigned char) c;
        return latin1;
    }
}
