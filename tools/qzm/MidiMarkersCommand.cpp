/*
 * Implements qzm midi-markers: it reads the one named marker file through
 * ImportSections::readMarkerFile and prints its markers in the order returned, as an indented JSON
 * object holding a markers array of time and name entries. Every error, a usage error included,
 * exits with status 1.
 */
#include "MidiMarkersCommand.h"
#include "import/ImportSections.h"
#include <iostream>

namespace MidiMarkersCommand
{
    const char* const synopsis = "midi-markers FILE.mid       a marker file's markers (seconds and names) as JSON";

    int run (const juce::StringArray& args)
    {
        if (args.size() != 1)
        {
            std::cerr << "qzm midi-markers: give one marker file\nusage: qzm " << synopsis << "\n";
            return 1;
        }

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
        if (! file.existsAsFile())
        {
            std::cerr << "qzm midi-markers: no such file: " << file.getFullPathName() << "\n";
            return 1;
        }

        std::vector<MidiMarkerReader::Marker> markers;
        juce::String reason;
        if (! ImportSections::readMarkerFile (file, markers, reason))
        {
            std::cerr << "qzm midi-markers: " << file.getFullPathName() << ": " << reason << "\n";
            return 1;
        }

        juce::Array<juce::var> list;
        for (auto& m : markers)
        {
            // Each DynamicObject is owned by the var that wraps it, so none is deleted here.
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("time", m.seconds);
            // The marker text is converted with ImportSections::toText before it is output.
            entry->setProperty ("name", ImportSections::toText (m.text));
            list.add (juce::var (entry));
        }
        auto* root = new juce::DynamicObject();
        root->setProperty ("markers", list);
        std::cout << juce::JSON::toString (juce::var (root), true) << "\n";
        return 0;
    }
}
