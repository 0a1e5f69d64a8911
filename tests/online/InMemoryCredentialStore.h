#pragma once
#include "online/CredentialStore.h"
#include <map>

/** A credential store that keeps passwords in memory, standing in for the system's. */
class InMemoryCredentialStore : public CredentialStore
{
public:
    std::map<juce::String, juce::String> passwords;

    bool store (const juce::String& userName, const juce::String& password) override
    {
        passwords[userName] = password;
        return true;
    }

    juce::String lookup (const juce::String& userName) override
    {
        const auto found = passwords.find (userName);
        return found != passwords.end() ? found->second : juce::String();
    }

    void remove (const juce::String& userName) override { passwords.erase (userName); }
};
