#pragma once
#include <juce_core/juce_core.h>

/** The login request to the song service's web API and what its answer means. */
namespace LoginProtocol
{
    constexpr int requestTimeoutMs = 10000;

    /** Results of a login attempt that are not levels. */
    enum Failure
    {
        notConnected = -1,    ///< the program started offline; no request is made
        refused = -2,         ///< the service refused the name or password
        unreachable = -3,     ///< the request could not be opened at all
        serviceBusy = -4      ///< the service answered but could not take a login now (limited, failing, not the protocol)
    };

    /** The refusal text the service gives while it limits attempts; the password was not judged. */
    constexpr const char* tooManyAttempts = "Too many attempts - please try again later";

    /** True for JSON true, a non-zero number, or a text that reads as a non-zero integer or
        equals "true" or "yes" (ignoring case and surrounding blanks). */
    bool isTrue (const juce::var& member);

    /** Standard Base64 with "=" padding of the text's UTF-8 bytes. */
    juce::String base64 (const juce::String& text);

    /** endpoint?username64=...&password64=... */
    juce::URL requestUrl (const juce::String& endpoint, const juce::String& userName, const juce::String& password);

    /** The members of a login answer that the program uses; missing ones read false or empty. */
    struct Answer
    {
        juce::String status, error, userName;
        juce::String entitlement;   ///< the signed offline entitlement, when the service sends one
        bool cap1 = false, cap2 = false, cap3 = false;
        bool scoreGroup1 = false, scoreGroup2 = false;
        bool lev1 = false, lev2 = false, lev3 = false, lev4 = false, isAdmin = false;

        /** The status reads "ok" in any case, and nothing more. */
        bool succeeded() const { return status.toLowerCase() == "ok"; }

        /** The highest level flag (0 without any); 99 for an administrator whatever else is set. */
        int level() const;

        /** A refusal of the name or password itself, the only answer that ends a stored login:
            a login answer with a status and an error, other than the limit on attempts. */
        bool refusesCredentials() const;
    };

    /** Reads an answer's body; text that does not parse reads as an empty answer. */
    Answer parseAnswer (const juce::String& body);

    /** What an answer with this HTTP status and body means: a level, refused or serviceBusy.
        A failing or limiting service (5xx, 429) or a body that is not a login answer is busy. */
    int resultOf (int httpStatus, const Answer& answer);

    /** The login status label's text for a level. */
    juce::String loginStatusText (int level, const juce::String& userName);
}
