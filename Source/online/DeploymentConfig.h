#pragma once
#include <juce_core/juce_core.h>

/** Where the song service lives. Each value has a built-in default (the local song service
    on its default loopback port) and can be overridden by an environment variable, so a
    deployment, the run script and the tests can point the program elsewhere.
    No credential is ever part of this configuration. */
namespace DeploymentConfig
{
    /** Public address of the storage bucket, always ending with "/" (QV_STORAGE_BASE). */
    juce::String storageBase();

    /** The song service's web site, always ending with "/" (QV_SERVICE_WEB). */
    juce::String serviceWebAddress();

    /** The login endpoint used until the control document names another (QV_LOGIN_URL). */
    juce::String defaultLoginEndpoint();

    /** The login endpoint an operator set (QV_LOGIN_URL); empty when none was set. It wins over
        the control document's, which could otherwise send every password elsewhere. */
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

    /** The song service's public key for offline entitlements, 32 raw bytes in base64
        (QV_ENTITLEMENT_KEY); empty when the deployment gives none, and then no entitlement is kept. */
    juce::String entitlementKey();

    /** Where feedback goes (QV_FEEDBACK_ADDRESS). */
    juce::String feedbackAddress();

    /** The value of an environment variable, or the fallback when it is unset or blank. */
    juce::String valueOrDefault (const char* variableName, const juce::String& fallback);

    /** The text with exactly one "/" at its end. */
    juce::String withTrailingSlash (const juce::String& address);
}
