/*
 * Keeps the login password in the desktop secret service through libsecret, one entry per user
 * name under a single schema. Each of store, lookup and remove first checks for a session bus,
 * then calls the synchronous libsecret function and logs any GError. On failure, store returns
 * false, lookup returns an empty string and remove does nothing more.
 */
#include "CredentialStore.h"
#include "base/PlayerLog.h"
#include <libsecret/secret.h>

namespace
{
    const SecretSchema* loginSchema()
    {
        // The attribute list ends with a null name, which libsecret reads as its end. The schema
        // is built once and shared by all three calls.
        static const SecretSchema schema = {
            "org.quorvane.Player.Login", SECRET_SCHEMA_NONE,
            { { "username", SECRET_SCHEMA_ATTRIBUTE_STRING },
              { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING } },
            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
        };
        return &schema;
    }

    // Without a session bus there is no credential store; asking would only try to start one.
    bool haveSessionBus()
    {
        return juce::SystemStats::getEnvironmentVariable ("DBUS_SESSION_BUS_ADDRESS", {}).isNotEmpty();
    }

    // The error's message only: it never carries the secret.
    void logFailure (const char* operation, GError* error)
    {
        if (error == nullptr)
            return;
        plog (juce::String ("*** credential store ") + operation + " failed: " + juce::String::fromUTF8 (error->message));
        // The error is freed here, so callers must not touch it after this call.
        g_error_free (error);
    }
}

bool SecretServiceCredentialStore::store (const juce::String& userName, const juce::String& password)
{
    if (! haveSessionBus())
        return false;
    GError* error = nullptr;
    const bool ok = secret_password_store_sync (loginSchema(), SECRET_COLLECTION_DEFAULT, "Quorvane login",
                                                password.toRawUTF8(), nullptr, &error,
                                                "username", userName.toRawUTF8(), nullptr);
    logFailure ("store", error);
    // Success needs both a true result from the call and no error.
    return ok && error == nullptr;
}

juce::String SecretServiceCredentialStore::lookup (const juce::String& userName)
{
    if (! haveSessionBus())
        return {};
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync (loginSchema(), nullptr, &error,
                                                 "username", userName.toRawUTF8(), nullptr);
    logFailure ("lookup", error);
    if (secret == nullptr)
        return {};
    auto password = juce::String::fromUTF8 (secret);
    // The libsecret string is copied into a juce::String and then released with
    // secret_password_free.
    secret_password_free (secret);
    return password;
}

void SecretServiceCredentialStore::remove (const juce::String& userName)
{
    if (! haveSessionBus())
        return;
    GError* error = nullptr;
    secret_password_clear_sync (loginSchema(), nullptr, &error, "username", userName.toRawUTF8(), nullptr);
    logFailure ("remove", error);
}
