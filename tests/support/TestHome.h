#pragma once
#include <juce_core/juce_core.h>
#include <cstdlib>

/** Points HOME and the XDG variables at a fresh temporary folder for the life of
    the object, so no test touches the real user's folders. The folder name is random, so test
    processes running side by side never share (and delete) each other's folder. */
class TestHome
{
public:
    TestHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("qv_home_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()),
                                                "", false))
    {
        folder.createDirectory();
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CACHE_HOME", folder.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    }

    ~TestHome()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    const juce::File& path() const { return folder; }
    juce::File songsFolder() const { return folder.getChildFile ("Music/QuorvaneMusic"); }

private:
    juce::File folder;
    juce::String previousHome;
};
