#pragma once
#include <juce_core/juce_core.h>
#include <optional>

/** The signed statement of a user's rights that the song service adds to a successful login
    ("PAYLOAD64.SIGNATURE64", an Ed25519 signature over the payload's bytes). While the login service
    cannot be reached, a valid one lets a subscriber keep playing the songs on the laptop. */
namespace OfflineEntitlement
{
    /** What an entitlement grants, read from its verified payload. */
    struct Grant
    {
        juce::String user;
        int level = -1;
        juce::Time issued, expires;
    };

    /** The grant of a token when it is signed by the key (32 raw bytes in base64), is of format 1,
        names userName, was issued before it expires and has not expired at now (or at its issue,
        when now reads earlier); nothing for anything else. The caller passes as now the latest
        time it has seen, so that a clock set back does not revive an expired token. */
    std::optional<Grant> check (const juce::String& token, const juce::String& publicKeyBase64,
                                const juce::String& userName, juce::Time now);

    /** True when signature is a valid Ed25519 signature of message by the raw 32-byte public key. */
    bool signatureHolds (const juce::MemoryBlock& message, const juce::MemoryBlock& signature,
                         const juce::MemoryBlock& publicKey);

    /** "offline until 27 Dec 2026" (local date). */
    juce::String offlineUntilText (juce::Time expires);
}
