/*
 * Reads and writes per-song score and tutorial addresses in the settings store, under a key built
 * from the kind and the song ID. Each address passes through the score browser's navigation policy
 * both when it is stored and when it is read back.
 */
#include "UserScoreAddresses.h"
#include "BrowserNavigationPolicy.h"

UserScoreAddresses::UserScoreAddresses (juce::PropertiesFile* s, juce::File folder)
    : settings (s), songsFolder (std::move (folder))
{
}

juce::String UserScoreAddresses::key (Kind kind, const juce::String& songId)
{
    return (kind == Kind::score ? "userScoreUrl_" : "userTutorialUrl_") + songId;
}

bool UserScoreAddresses::acceptable (const juce::String& address) const
{
    return BrowserNavigationPolicy::forScoreBrowser (address, songsFolder) == BrowserNavigationPolicy::Decision::allow;
}

juce::String UserScoreAddresses::get (Kind kind, const juce::String& songId, const juce::String& fallback) const
{
    if (settings == nullptr || songId.isEmpty())
        return fallback;
    const auto stored = settings->getValue (key (kind, songId), fallback);
    // A stored address that the policy now refuses, such as a file outside the songs folder, gives
    // the fallback, as a missing one does.
    return acceptable (stored) ? stored : fallback;
}

bool UserScoreAddresses::set (Kind kind, const juce::String& songId, const juce::String& address)
{
    if (settings == nullptr || songId.isEmpty() || ! acceptable (address))
        return false;
    settings->setValue (key (kind, songId), address);
    return settings->saveIfNeeded();
}
