#include "FuzzSupport.h"
#include "song/SongFileText.h"
#include "song/SongFileWriter.h"
#include "song/SongMetadataReader.h"
#include "song/SongState.h"

// The input is the old file the save reads; its first bytes also name the sections, so the
// writer's handling of odd names is fuzzed together with the reading of the old file.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto oldText = fuzzText (data, size);

    SectionModelData sections;
    const auto names = juce::StringArray::fromTokens (oldText.substring (0, 200), "\n", {});
    for (int i = 0; i < juce::jmin (5, names.size()); ++i)
        sections.appendSection ((float) i * 12.345f, (float) (i + 1) * 12.345f, names[i], i, names[i]);
    if (sections.getNumSections() == 0)
        sections.appendSection (0.0f, 1.0f, "only");

    SongDataFields fields;
    fields.title = "Fuzz";
    fields.length = "240";
    fields.songId = "fuzz_0301";

    const auto saved = buildSavedSongText (oldText, fields, "fuzz_0301.qzm", sections);

    SectionModelData read;
    FuzzLoadTarget target;
    readMetadata (saved, read, target);

    require (saved.startsWith ("\nsonglib.mixes.push({\n'mix': 'Fuzz',\n"));
    require (saved.endsWith ("'dlen': '00:00'\n\n});\n\n"));
    require (read.getNumSections() == sections.getNumSections());
    for (int i = 0; i < read.getNumSections(); ++i)
    {
        require (read.chapName[i] == sections.chapName[i].removeCharacters (",'").trim());
        require (SongFileText::formatTime (read.startTime[i]) == SongFileText::formatTime (sections.startTime[i]));
    }
    songState().reset();
    return 0;
}
