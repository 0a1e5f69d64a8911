#include "DeploymentConfig.h"

namespace
{
    // The local song service's default address; the run script starts it there.
    const juce::String localService { "http://127.0.0.1:8917/" };

    // Long enough for a slow line, short enough that a dead server does not hold up the start.
    constexpr int defaultNetworkTimeoutMs = 15000;
}

namespace DeploymentConfig
{
    juce::String valueOrDefault (const char* variableName, const juce::String& fallback)
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variableName, {}).trim();
        return value.isNotEmpty() ? value : fallback;
    }

    juce::String withTrailingSlash (const juce::String& address)
    {
        return address.trimCharactersAtEnd ("/") + "/";
    }

    juce::String storageBase()        { return withTrailingSlash (valueOrDefault ("QV_STORAGE_BASE", localService + "bucket/")); }
    juce::String serviceWebAddress()  { return withTrailingSlash (valueOrDefault ("QV_SERVICE_WEB", localService + "web/")); }
    juce::String defaultLoginEndpoint() { return valueOrDefault ("QV_LOGIN_URL", localService + "api/login"); }
    juce::String configuredLoginEndpoint() { return valueOrDefault ("QV_LOGIN_URL", {}); }
    juce::String downloadLogAddress() { return valueOrDefault ("QV_DOWNLOAD_LOG_URL", localService + "api/downloadlog"); }
    juce::String subscriptionPage()   { return valueOrDefault ("QV_SUBSCRIBE_URL", localService + "web/subscribe/"); }
    juce::String accountPage()        { return valueOrDefault ("QV_ACCOUNT_URL", localService + "web/account/"); }
    juce::String entitlementKey()     { return valueOrDefault ("QV_ENTITLEMENT_KEY", {}); }
    juce::String feedbackAddress()    { return valueOrDefault ("QV_FEEDBACK_ADDRESS", "mailto:feedback@localhost"); }

    int networkTimeoutMs()
    {
        const auto configured = valueOrDefault ("QV_NETWORK_TIMEOUT_MS", {}).getIntValue();
        return configured > 0 ? juce::jmax (1000, configured) : defaultNetworkTimeoutMs;
    }
}
