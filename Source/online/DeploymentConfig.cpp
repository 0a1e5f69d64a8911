/*
 * Resolves each service address and setting in three steps: a non-blank environment variable, else
 * the field of the stored joined-service description, else a loopback default. The stored
 * description is loaded again on every call, so a join takes effect without a restart.
 */
#include "DeploymentConfig.h"
#include "ServiceDeployment.h"

namespace
{
    // The local song service's default address; the run script starts it there.
    const juce::String localService { "http://127.0.0.1:8917/" };

    // Long enough for a slow line, short enough that a dead server does not hold up the start.
    constexpr int defaultNetworkTimeoutMs = 15000;

    /** The variable where it is set (development and tests), else the joined service's value,
        else the local song service's. */
    juce::String deploymentValue (const char* variableName, juce::String ServiceDeployment::* field, const juce::String& local)
    {
        const auto joined = ServiceDeployment::loadStored();
        // The field is picked by pointer-to-member, so a joined service's field is used even when
        // empty instead of the local default.
        return DeploymentConfig::valueOrDefault (variableName, joined ? (*joined).*field : local);
    }
}

namespace DeploymentConfig
{
    juce::String valueOrDefault (const char* variableName, const juce::String& fallback)
    {
        // Surrounding spaces are trimmed, so a variable set to blanks counts as unset.
        const auto value = juce::SystemStats::getEnvironmentVariable (variableName, {}).trim();
        return value.isNotEmpty() ? value : fallback;
    }

    juce::String withTrailingSlash (const juce::String& address)
    {
        // All trailing slashes are removed before one is added: "a//" becomes "a/", and an empty
        // address becomes "/".
        return address.trimCharactersAtEnd ("/") + "/";
    }

    juce::String storageBase()
    {
        return withTrailingSlash (deploymentValue ("QV_STORAGE_BASE", &ServiceDeployment::storageBase, localService + "bucket/"));
    }

    juce::String serviceWebAddress()
    {
        return withTrailingSlash (deploymentValue ("QV_SERVICE_WEB", &ServiceDeployment::web, localService + "web/"));
    }

    juce::String defaultLoginEndpoint()    { return deploymentValue ("QV_LOGIN_URL", &ServiceDeployment::login, localService + "api/login"); }
    // Shares QV_LOGIN_URL with the default endpoint but has no local fallback, so it is empty when
    // no variable is set and either no service is joined or the joined one names no login address.
    juce::String configuredLoginEndpoint() { return deploymentValue ("QV_LOGIN_URL", &ServiceDeployment::login, {}); }
    juce::String downloadLogAddress()      { return deploymentValue ("QV_DOWNLOAD_LOG_URL", &ServiceDeployment::downloadLog, localService + "api/downloadlog"); }
    juce::String subscriptionPage()        { return deploymentValue ("QV_SUBSCRIBE_URL", &ServiceDeployment::subscribe, localService + "web/subscribe/"); }
    juce::String accountPage()             { return deploymentValue ("QV_ACCOUNT_URL", &ServiceDeployment::account, localService + "web/account/"); }
    juce::String entitlementKey()          { return deploymentValue ("QV_ENTITLEMENT_KEY", &ServiceDeployment::entitlementKey, {}); }
    juce::String joinedServiceName()
    {
        const auto joined = ServiceDeployment::loadStored();
        // Prefers the service's name and falls back to the address it was joined from.
        return joined ? (joined->name.isNotEmpty() ? joined->name : joined->joinedFrom) : juce::String();
    }
    juce::String feedbackAddress()    { return valueOrDefault ("QV_FEEDBACK_ADDRESS", "mailto:feedback@localhost"); }

    int networkTimeoutMs()
    {
        const auto configured = valueOrDefault ("QV_NETWORK_TIMEOUT_MS", {}).getIntValue();
        // Unset or non-numeric text reads as 0 and gives 15000; "500" is raised to 1000, and
        // "20000" stays as it is.
        return configured > 0 ? juce::jmax (1000, configured) : defaultNetworkTimeoutMs;
    }
}
