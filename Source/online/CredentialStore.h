#pragma once
#include <juce_core/juce_core.h>

/** Where the login password is kept between runs: never the settings file. */
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    /** Keeps the password for the user; false when it could not be kept. */
    virtual bool store (const juce::String& userName, const juce::String& password) = 0;

    /** The kept password for the user, or empty. */
    virtual juce::String lookup (const juce::String& userName) = 0;

    /** Forgets whatever is kept for the user. */
    virtual void remove (const juce::String& userName) = 0;
};

/** The system's credential store (Secret Service). Where none runs, nothing is kept and the
    next start asks for the password again. */
class SecretServiceCredentialStore : public CredentialStore
{
public:
    bool store (const juce::String& userName, const juce::String& password) override;
    juce::String lookup (const juce::String& userName) override;
    void remove (const juce::String& userName) override;
};

/** Keeps nothing, e.g. when the user's system offers no credential store. */
class NoCredentialStore : public CredentialStore
{
public:
    bool store (const juce::String&, const juce::String&) override { return false; }
    juce::String lookup (const juce::String&) override { return {}; }
    void remove (const juce::String&) override {}
};
