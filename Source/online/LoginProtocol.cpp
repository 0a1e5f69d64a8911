/*
 * Builds the login request URL with the Base64 name and password and reads the service's JSON
 * answer into an Answer. It then maps the HTTP status and that answer to a level or a Failure
 * code. Flags in the answer are read leniently through isTrue, and loginStatusText turns a level
 * into the label text.
 */
#include "LoginProtocol.h"
#include "base/PlayerLog.h"

namespace LoginProtocol
{
    bool isTrue (const juce::var& member)
    {
        // A bool converts to 0 or 1 here, so JSON false and 0 both read false.
        if (member.isBool() || member.isInt() || member.isInt64() || member.isDouble())
            return (double) member != 0.0;
        if (! member.isString())
            return false;

        const auto text = member.toString().trim();
        if (text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes"))
            return true;
        // For "-7" the sign is trimmed and only digits remain, so it reads true; "+" alone trims
        // to empty and reads false, and so does "1.5".
        const bool isInteger = text.isNotEmpty()
                                && text.trimCharactersAtStart ("+-").containsOnly ("0123456789")
                                && text.trimCharactersAtStart ("+-").isNotEmpty();
        return isInteger && text.getLargeIntValue() != 0;
    }

    juce::String base64 (const juce::String& text)
    {
        return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    juce::URL requestUrl (const juce::String& endpoint, const juce::String& userName, const juce::String& password)
    {
        return juce::URL (endpoint).withParameter ("username64", base64 (userName))
                                   .withParameter ("password64", base64 (password));
    }

    int Answer::level() const
    {
        // Checked from the top down, so lev1 and lev4 set together give 4.
        if (isAdmin) return 99;
        if (lev4) return 4;
        if (lev3) return 3;
        if (lev2) return 2;
        if (lev1) return 1;
        return 0;
    }

    bool Answer::refusesCredentials() const
    {
        // An answer without a status or without an error, such as one from an unparsed body, is
        // not a refusal and falls to serviceBusy.
        return ! succeeded() && status.isNotEmpty() && error.isNotEmpty() && error.trim() != tooManyAttempts;
    }

    int resultOf (int httpStatus, const Answer& answer)
    {
        // With 503, even an "ok" body gives serviceBusy; with 200 and "ok", the answer's level is
        // returned.
        const bool serviceFailing = httpStatus == 429 || httpStatus >= 500;
        if (! serviceFailing && answer.succeeded())
            return answer.level();
        return ! serviceFailing && answer.refusesCredentials() ? refused : serviceBusy;
    }

    Answer parseAnswer (const juce::String& body)
    {
        juce::var json;
        // Parsing goes on after a failure: json stays void, so every member below reads empty or
        // false.
        if (juce::JSON::parse (body, json).failed())
            plog ("*** login answer is not valid JSON");

        const auto data = json["user"]["data"];
        Answer answer;
        answer.status = json["status"].toString();
        answer.error = json["error"].toString();
        answer.userName = data["user_nicename"].toString();
        answer.cap1 = isTrue (json["cap1"]);
        answer.cap2 = isTrue (json["cap2"]);
        answer.cap3 = isTrue (json["cap3"]);
        answer.scoreGroup1 = isTrue (json["scoregroup1"]);
        answer.scoreGroup2 = isTrue (json["scoregroup2"]);
        answer.lev1 = isTrue (json["lev1"]);
        answer.lev2 = isTrue (json["lev2"]);
        answer.lev3 = isTrue (json["lev3"]);
        answer.lev4 = isTrue (json["lev4"]);
        answer.isAdmin = isTrue (json["isadmin"]);
        answer.entitlement = json["entitlement"].toString();
        // The e-mail address is personal data: the log gets the level, never the address.
        plog ("*** login answer ID = " + data["ID"].toString() + ", level = " + juce::String (answer.level()));
        return answer;
    }

    juce::String loginStatusText (int level, const juce::String& userName)
    {
        if (level < 0)
            return "Not logged in";

        const auto name = "Logged in as '" + userName + "'";
        switch (level)
        {
            case 0:  return name + " - FREE TRIAL ";
            case 1:  return name + " - Basic Subscriber ";
            case 2:  return name + " - Pro User ";
            case 99: return name + " - Administrator ";
            // Levels 3 and 4 have no name of their own and show as "at level 3" or "at level 4".
            default: return name + " at level " + juce::String (level);
        }
    }
}
