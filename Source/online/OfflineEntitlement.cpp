/*
 * Checks an offline entitlement token made of two Base64 parts joined by a dot: a JSON payload and
 * an Ed25519 signature over the payload's raw bytes, verified with OpenSSL against a Base64 public
 * key. The payload's version, user, level and times are read only after the signature holds. A
 * Grant is returned only when every check passes; each rejection is logged with its reason and
 * yields no grant.
 */
#include "OfflineEntitlement.h"
#include "base/PlayerLog.h"
#include <openssl/evp.h>

namespace
{
    constexpr int formatVersion = 1;
    // These are the raw Ed25519 key and signature sizes; any other length is rejected before
    // OpenSSL is called.
    constexpr size_t publicKeyBytes = 32, signatureBytes = 64;

    std::optional<juce::MemoryBlock> fromBase64 (const juce::String& text)
    {
        juce::MemoryOutputStream bytes;
        if (text.isEmpty() || ! juce::Base64::convertFromBase64 (bytes, text))
            return std::nullopt;
        return bytes.getMemoryBlock();
    }

    std::optional<OfflineEntitlement::Grant> ignored (const char* why)
    {
        plog (juce::String ("*** offline entitlement ignored: ") + why);
        return std::nullopt;
    }

    bool isWholeNumber (const juce::var& value)
    {
        return value.isInt() || value.isInt64();
    }
}

namespace OfflineEntitlement
{
    bool signatureHolds (const juce::MemoryBlock& message, const juce::MemoryBlock& signature,
                         const juce::MemoryBlock& publicKey)
    {
        if (publicKey.getSize() != publicKeyBytes || signature.getSize() != signatureBytes)
            return false;

        auto* key = EVP_PKEY_new_raw_public_key (EVP_PKEY_ED25519, nullptr,
                                                 static_cast<const unsigned char*> (publicKey.getData()), publicKey.getSize());
        auto* context = EVP_MD_CTX_new();
        // The chain stops at the first failure; both free calls below accept null, so cleanup is
        // the same on every path.
        const bool holds = key != nullptr && context != nullptr
                           && EVP_DigestVerifyInit (context, nullptr, nullptr, nullptr, key) == 1
                           && EVP_DigestVerify (context, static_cast<const unsigned char*> (signature.getData()), signature.getSize(),
                                                static_cast<const unsigned char*> (message.getData()), message.getSize()) == 1;
        EVP_MD_CTX_free (context);
        EVP_PKEY_free (key);
        return holds;
    }

    std::optional<Grant> check (const juce::String& token, const juce::String& publicKeyBase64,
                                const juce::String& userName, juce::Time now)
    {
        const auto publicKey = fromBase64 (publicKeyBase64.trim());
        if (! publicKey || publicKey->getSize() != publicKeyBytes)
            return ignored ("no usable public key");

        const auto parts = juce::StringArray::fromTokens (token, ".", {});
        if (parts.size() != 2)
            return ignored ("not two parts");
        const auto payload = fromBase64 (parts[0]);
        const auto signature = fromBase64 (parts[1]);
        if (! payload || ! signature || ! signatureHolds (*payload, *signature, *publicKey))
            return ignored ("the signature does not hold");

        // Only bytes the service signed are read from here on.
        juce::var json;
        if (juce::JSON::parse (payload->toString(), json).failed() || ! json.isObject())
            return ignored ("payload is not a JSON object");
        // Requiring an integer type rejects "1" as a string and 1.0 as a double.
        if (! isWholeNumber (json["v"]) || (int) json["v"] != formatVersion)
            return ignored ("unknown format");
        // An empty user name never matches, not even a token whose "user" is empty.
        if (! json["user"].isString() || json["user"].toString() != userName || userName.isEmpty())
            return ignored ("made for another user");
        if (! isWholeNumber (json["level"]) || ! isWholeNumber (json["expires"]) || ! isWholeNumber (json["issued"]))
            return ignored ("no level, issue time or expiry");

        Grant grant;
        grant.user = userName;
        grant.level = (int) json["level"];
        // The payload holds seconds, while juce::Time takes milliseconds, hence the factor of
        // 1000.
        grant.issued = juce::Time ((juce::int64) json["issued"] * 1000);
        grant.expires = juce::Time ((juce::int64) json["expires"] * 1000);
        if (grant.expires <= grant.issued)
            return ignored ("expires before it was issued");
        // A clock set back before the issue does not make the token younger.
        if (grant.expires <= juce::jmax (now, grant.issued))
            return ignored ("expired");
        return grant;
    }

    juce::String offlineUntilText (juce::Time expires)
    {
        // Uses the short month name and the day without a leading zero, in local time.
        return "offline until " + juce::String (expires.getDayOfMonth()) + " " + expires.getMonthName (true)
               + " " + juce::String (expires.getYear());
    }
}
