// libFuzzer target: any bytes as a MIDI marker file; the reader must refuse or read them, never crash,
// and what it reads must be in order and safe to write into a song file.
#include "import/MidiMarkerReader.h"
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto result = MidiMarkerReader::read (data, size);
    if (! result.ok)
    {
        if (result.error.empty() || ! result.markers.empty())
            std::abort();
        return 0;
    }

    double lastSeconds = 0.0;
    std::uint64_t lastTick = 0;
    for (auto& m : result.markers)
    {
        if (m.tick < lastTick || ! std::isfinite (m.seconds) || m.seconds < lastSeconds)
            std::abort();
        if (m.text.size() > MidiMarkerReader::maxTextBytes || m.text.find_first_of (",'\"\\\n\r\t") != std::string::npos)
            std::abort();
        lastTick = m.tick;
        lastSeconds = m.seconds;
    }
    return 0;
}
