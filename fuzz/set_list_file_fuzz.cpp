// libFuzzer target: any bytes as a set list file (".qzmsl"). The reader must never crash nor ask for
// more than the file holds, take only plain song file names from the songs folder, and hand on
// only the entries of the songs it lists, which the settings can then save and read again.
#include "FuzzFile.h"
#include "base/SettingsStore.h"
#include "library/SetListStore.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzzInputFile (data, size, "in.qzmsl");
    const auto songs = file.getParentDirectory().getChildFile ("songs");
    const auto contents = SetListStore::readSetListFile (file, songs);

    // Each row takes at least a key and a value of the file.
    requireThat (contents.paths.size() <= 1000 && (size_t) contents.paths.size() <= size);
    juce::StringArray songKeys;
    for (const auto& path : contents.paths)
    {
        const juce::File song (path);
        requireThat (song.getParentDirectory() == songs && song.getFileName().endsWith (".js"));
        songKeys.add (SetListStore::songKeyForPath (path));
    }
    for (const auto& key : contents.mixEntries.getAllKeys())
    {
        requireThat (! key.startsWith ("playlist"));
        bool ofAListedSong = false;
        for (const auto& songKey : songKeys)
            ofAListedSong = ofAListedSong || key.contains (songKey);
        requireThat (ofAListedSong);
    }

    // The entries go into the settings, which parse every value as XML again when saved; the saved
    // settings must pass the check on the next start.
    const auto settingsFile = file.getSiblingFile ("from_set_list.settings");
    settingsFile.deleteFile();
    {
        juce::PropertiesFile settings (settingsFile, SettingsStore::options());
        for (const auto& key : contents.mixEntries.getAllKeys())
            settings.setValue (key, contents.mixEntries[key]);
        requireThat (settings.save());
    }
    requireThat (SettingsStore::isSafeToRead (settingsFile));
    return 0;
}
