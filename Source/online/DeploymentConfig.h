#pragma once
#include <juce_core/juce_core.h>

/** Where the song service lives: the service the user joined (its public description, kept
    for the user), else the local song service on its default loopback port. An environment
    variable overrides each value, for development and tests. No credential is ever part of
    this configuration. */
namespace DeploymentConfig
{
    /** Public address of the storage bucket, always ending with "/" (QV_STORAGE_BASE). */
    juce::String storageBase();

    /** The song service's web site, always ending with "/" (QV_SERVICE_WEB). */
    juce::String serviceWebAddress();

    /** The login endpoint used until the control document names another (QV_LOGIN_URL). */
    juce::String defaultLoginEndpoint();

    /** The login endpoint the joined service describes or an operator set (QV_LOGIN_URL); empty
        when neither did. It wins over the control document's, which could otherwise send every
        password elsewhere. */
    juce::String configuredLoginEndpoint();

    /** How long a request may wait for its connection, and for more bytes once it is answering
        (QV_NETWORK_TIMEOUT_MS, at least 1000). No request of the program waits for ever. */
    int networkTimeoutMs();

    /** Where downloads are reported (QV_DOWNLOAD_LOG_URL). */
    juce::String downloadLogAddress();

    /** The subscription page offered to users whose level does not reach a song (QV_SUBSCRIBE_URL). */
    juce::String subscriptionPage();

    /** The account-management page (QV_ACCOUNT_URL). */
    juce::String accountPage();

    /** The song service's public key for offline entitlements, 32 raw bytes in base64: the one
        pinned when the user joined the service (QV_ENTITLEMENT_KEY overrides it for development);
        empty when there is none, and then no entitlement is kept. */
    juce::String entitlementKey();

    /** The joined service's name (or address) for the settings window; empty before a join. */
    juce::String joinedServiceName();

    /** Where feedback goes (QV_FEEDBACK_ADDRESS). */
    juce::String feedbackAddress();

    /** The value of an environment variable, or the fallback when it is unset or blank. */
    juce::String valueOrDefault (const char* variableName, const juce::String& fallback);

    /** The text with exactly one "/" at its end. */
    juce::String withTrailingSlash (const juce::String& address);
}
