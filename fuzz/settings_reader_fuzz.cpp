// libFuzzer target: any bytes as the settings file, read with the program's options and through
// the readers that take their values from it at start-up (the stored set list, the user's own
// score and tutorial pages). None may crash, nor ask for more entries than the file holds; the
// settings save again and read again.
#include "FuzzFile.h"
#include "base/SettingsStore.h"
#include "library/SetListStore.h"
#include "score/UserScoreAddresses.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzzInputFile (data, size, "Quorvane_v_1_0.settings");
    // What the program does before it opens its settings.
    if (SettingsStore::setAsideIfUnreadable (file))
    {
        const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
        requireThat (! file.exists() && aside.getSize() == (juce::int64) size);
        aside.deleteFile();
        return 0;
    }
    juce::PropertiesFile settings (file, SettingsStore::options());

    const auto paths = SetListStore::readPlaylist (settings);
    requireThat (paths.size() <= settings.getAllProperties().size());

    const UserScoreAddresses addresses (&settings, file.getParentDirectory());
    for (const auto& key : settings.getAllProperties().getAllKeys())
    {
        const bool score = key.startsWith ("userScoreUrl_"), tutorial = key.startsWith ("userTutorialUrl_");
        if (! score && ! tutorial)
            continue;
        // A stored page is either one the score browser may open or the fallback.
        const auto address = addresses.get (score ? UserScoreAddresses::Kind::score : UserScoreAddresses::Kind::tutorial,
                                            key.fromFirstOccurrenceOf ("_", false, false), "fallback");
        requireThat (address == "fallback" || address == settings.getValue (key));
    }

    // Saving parses every value as XML again; what was saved must pass the check on the next start.
    settings.setNeedsToBeSaved (true);
    requireThat (settings.save() && ! SettingsStore::setAsideIfUnreadable (file));
    return 0;
}
