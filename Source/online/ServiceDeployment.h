#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** A song service's public description of its deployment (GET <service>/api/deployment): where
    its bucket, login, download log and pages are, and the public key that signs its offline
    entitlements. A player joins a service once; the description is kept for the user and the
    key in it is the only one that checks entitlements from then on. */
struct ServiceDeployment
{
    juce::String joinedFrom;      ///< the service address the user gave
    juce::String name;
    juce::String storageBase, login, downloadLog, web, subscribe, account;
    juce::String entitlementKey;  ///< 32 raw bytes in standard base64

    /** The description in an answer, or the reason it cannot be used: every address absolute
        http(s), the key 32 bytes. */
    static std::optional<ServiceDeployment> fromJson (const juce::var& json, juce::String& whyNot);
    juce::var toJson() const;

    /** SHA-256 of the key's raw bytes, as 16 groups of 4 hex digits: what the operator reads out. */
    juce::String keyFingerprint() const;

    /** The description kept for this user, if the player has joined a service. */
    static std::optional<ServiceDeployment> loadStored();
    /** Keeps the description for this user (replacing the one before). */
    juce::Result store() const;
    /** The file the description is kept in. */
    static juce::File storedFile();
};

/** Fetching a service's description when the user joins it. */
namespace ServiceJoin
{
    /** Only HTTPS, or plain HTTP to this machine (an IP literal of loopback or "localhost"): the
        answer pins the key that decides what the user may play. */
    bool isTrustedAddress (const juce::URL& address);

    /** True for 127.0.0.0/8, ::1 and "localhost"; never a name that merely starts with 127. */
    bool isLoopbackHost (const juce::String& host);

    /** The description's address for what the user typed: the service's address gains
        "api/deployment"; an address already naming it is kept. */
    juce::URL descriptionAddress (const juce::String& typed);

    struct Result
    {
        std::optional<ServiceDeployment> deployment;
        juce::String error;   ///< for the user, when there is no deployment
    };

    /** Fetches and checks the description (nothing is stored). */
    Result fetch (const juce::String& typed);
}
